// What a run may leave behind: unfinished outputs and helper processes.
#pragma once

#include <string>
#include <vector>

// Names in folder that look like an unfinished output ("NAME.partPID-N").
std::vector<std::string> UnfinishedFiles(const std::string& folder);

// Whether some process's command line mentions text (a helper left running).
bool ProcessMentions(const std::string& text);

// Waits until no process's command line mentions text; false when one
// still does after timeoutSeconds.
bool NoProcessMentions(const std::string& text, int timeoutSeconds);
