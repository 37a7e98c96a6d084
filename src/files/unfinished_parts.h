// Unfinished files ("NAME.partPID-N"): the new file an output is written
// into beside its target, and the copy the handheld writes one of its own
// files into. A process killed outright leaves its own behind; a later run
// sweeps those of the files it writes itself, and no others: a name that
// merely looks like one may be anyone's.
#pragma once

#include <string>
#include <vector>

namespace files {

// What the unfinished files of target are named before ".partPID-N": its
// own name, cut short to leave room for the suffix within a name's limit.
std::string PartStem(const std::string& target);

// Removes the unfinished files of target (an output, links followed) that
// a process left when it was killed: its process is gone and no one holds
// the file open. One line for each file removed, naming it. Nothing for an
// output that is written in place (a device, a pipe, a given descriptor).
std::vector<std::string> RemoveStaleParts(const std::string& target);

// The same for every file in folder, which holds only one program's own
// files (the handheld's).
std::vector<std::string> RemoveStalePartsIn(const std::string& folder);

}  // namespace files
