#include "files/own_descriptor.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace files {
namespace {

// As many links as the system follows in one path.
constexpr int kMostLinks = 40;
constexpr std::size_t kMostDigits = 9;

std::optional<int> Number(const std::string& text) {
  if (text.empty() || text.size() > kMostDigits ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::atoi(text.c_str());
}

// The folder of this process's descriptors as the system names it once its
// links are followed (/proc/self is a link to /proc/PID).
bool IsOwnDescriptorFolder(const std::string& folder) {
  const std::string own = "/proc/" + std::to_string(getpid());
  if (folder == own + "/fd") return true;
  // /proc/thread-self/fd: one thread's view of the same table.
  const std::string tasks = own + "/task/";
  return folder.starts_with(tasks) && folder.ends_with("/fd") &&
         Number(folder.substr(tasks.size(), folder.size() - tasks.size() - 3)).has_value();
}

}  // namespace

std::optional<int> OwnDescriptor(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path place(path);
  for (int step = 0; step < kMostLinks; ++step) {
    const fs::path name = place.filename();
    fs::path parent = place.parent_path();
    if (parent.empty()) parent = ".";
    char real[PATH_MAX];
    if (name.empty() || realpath(parent.c_str(), real) == nullptr) return std::nullopt;
    // Stopped before the descriptor's own link, which leads to the file.
    if (IsOwnDescriptorFolder(real)) return Number(name.string());
    const fs::path here = fs::path(real) / name;
    struct stat info {};
    if (lstat(here.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return std::nullopt;
    char target[PATH_MAX];
    const ssize_t length = readlink(here.c_str(), target, sizeof target - 1);
    if (length <= 0) return std::nullopt;
    target[length] = '\0';
    place = fs::path(real) / fs::path(target);  // an absolute target replaces the folder
  }
  return std::nullopt;
}

int DuplicateForWriting(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0) return -1;
  if ((flags & O_ACCMODE) == O_RDONLY) {
    errno = EBADF;
    return -1;
  }
  return fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
}

}  // namespace files
