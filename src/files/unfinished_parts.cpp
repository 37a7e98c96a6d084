#include "files/unfinished_parts.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "files/output_file.h"
#include "files/own_descriptor.h"

namespace files {
namespace {

// A name's usual limit is 255 bytes; ".partPID-N" takes at most 25 of them.
constexpr std::size_t kStemLimit = 200;
constexpr std::size_t kMostPartDigits = 9;
constexpr char kPart[] = ".part";

bool Digits(const std::string& text) {
  return !text.empty() && text.size() <= kMostPartDigits &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// The process id in "STEM.partPID-N"; 0 when the name is not one, or (with
// a stem given) not one of that stem.
pid_t PartWriter(const std::string& name, const std::string* stem) {
  const std::size_t part = name.rfind(kPart);
  if (part == std::string::npos || part == 0) return 0;
  if (stem != nullptr && name.compare(0, part, *stem) != 0) return 0;
  const std::string rest = name.substr(part + sizeof kPart - 1);
  const std::size_t dash = rest.find('-');
  if (dash == std::string::npos || !Digits(rest.substr(0, dash)) ||
      !Digits(rest.substr(dash + 1))) {
    return 0;
  }
  return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}

// Nobody has the file open to write: its lock is free.
bool Abandoned(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool free = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
              flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return free;
}

std::vector<std::string> Sweep(const std::string& folder, const std::string* stem) {
  std::vector<std::string> removed;
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return removed;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    const pid_t writer = PartWriter(name, stem);
    if (writer <= 0 || writer == getpid()) continue;
    // The process is gone (an id taken again by another keeps the file),
    // and no process of another namespace is writing it either.
    if (kill(writer, 0) == 0 || errno != ESRCH) continue;
    const std::string path = folder == "." ? name : folder + "/" + name;
    if (Abandoned(path) && unlink(path.c_str()) == 0) {
      removed.push_back("removed " + path + ", left unfinished by process " +
                        std::to_string(writer) + ", which is gone");
    }
  }
  closedir(listing);
  return removed;
}

}  // namespace

std::string PartStem(const std::string& target) {
  std::string name = std::filesystem::path(target).filename().string();
  if (name.size() > kStemLimit) name.resize(kStemLimit);
  return name;
}

std::vector<std::string> RemoveStaleParts(const std::string& target) {
  if (OwnDescriptor(target)) return {};
  const std::string place = PlaceOfOutput(target);
  struct stat info {};
  if (stat(place.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return {};
  const std::string stem = PartStem(place);
  return Sweep(FolderOfOutput(target), &stem);
}

std::vector<std::string> RemoveStalePartsIn(const std::string& folder) {
  return Sweep(folder, nullptr);
}

}  // namespace files
