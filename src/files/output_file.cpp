#include "files/output_file.h"

#include "files/own_descriptor.h"
#include "files/unfinished_parts.h"
#include "files/unfinished_slots.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

namespace files {
namespace {

// New files not yet finished, for RemoveUnfinishedOutputs.
UnfinishedSlots gUnfinished;

void Remember(const std::string& path) {
  gUnfinished.Remember(path);
}

void Forget(const std::string& path) {
  gUnfinished.Forget(path);
}

std::string Reason(int error) {
  return std::strerror(error);
}

std::string CannotWrite(const std::string& path, const std::string& why) {
  return "cannot write " + path + ": " + why;
}

// The folder that holds path, "." for a bare name.
std::string FolderOf(const std::string& path) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

// The file a link leads to, when there is one; path itself otherwise.
std::string Resolved(const std::string& path) {
  char real[PATH_MAX];
  if (realpath(path.c_str(), real) != nullptr) return real;
  return path;
}

bool IsStream(mode_t mode) {
  return S_ISCHR(mode) || S_ISFIFO(mode);
}

// Why a target that exists cannot be an output; empty when it can.
std::string Unusable(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return "it is a folder";
  if (S_ISBLK(info.st_mode)) return "it is a disk device";
  if (S_ISSOCK(info.st_mode)) return "it is a socket";
  return "";
}

// Why the system cannot hold a file at path, whatever is there: a part of
// it longer than the file system takes for a name, or the whole longer
// than a path may be. Empty when it can.
std::string TooLong(const std::string& path, const std::string& folder) {
  if (path.size() >= PATH_MAX) {
    return "the name is " + std::to_string(path.size()) + " bytes long, more than the " +
           std::to_string(PATH_MAX - 1) + " the system takes for a path";
  }
  long most = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (most <= 0) most = NAME_MAX;
  for (const std::filesystem::path& part : std::filesystem::path(path)) {
    const std::size_t length = part.native().size();
    if (length > static_cast<std::size_t>(most)) {
      return "a name in it is " + std::to_string(length) + " bytes long, more than the " +
             std::to_string(most) + " the file system takes";
    }
  }
  return "";
}

std::atomic<unsigned> gNextNumber{0};

// Creates a new, empty file beside target; its descriptor, or -1 with errno.
int CreateBeside(const std::string& target, std::string* made) {
  const std::string stem = FolderOf(target) + "/" + PartStem(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate =
        stem + ".part" + std::to_string(getpid()) + "-" + std::to_string(gNextNumber.fetch_add(1));
    // Remembered before it exists: a signal that comes as it is made must
    // find it.
    Remember(candidate);
    int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) Forget(candidate);
    if (fd >= 0) {
      // Held until the file is closed: a later run sees it is still in use.
      flock(fd, LOCK_EX | LOCK_NB);
      *made = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::string FolderOfOutput(const std::string& path) {
  return FolderOf(Resolved(path));
}

std::string PlaceOfOutput(const std::string& path) {
  return Resolved(path);
}

bool OutputFile::Open(const std::string& target, std::string* error) {
  Discard();
  if (const std::optional<int> own = OwnDescriptor(target)) {
    // What the shell opened stays as it opened it: appended to, or a
    // terminal, or a pipe; the file it leads to is never replaced.
    inPlace_ = true;
    target_ = writePath_ = target;
    const int fd = DuplicateForWriting(*own);
    stream_ = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (stream_ == nullptr) {
      *error = CannotWrite(target, Reason(errno));
      if (fd >= 0) close(fd);
      return false;
    }
    open_ = true;
    return true;
  }
  target_ = Resolved(target);
  struct stat info {};
  bool exists = stat(target_.c_str(), &info) == 0;
  if (exists) {
    std::string why = Unusable(info);
    if (!why.empty()) {
      *error = CannotWrite(target, why);
      return false;
    }
  }
  int fd;
  if (exists && IsStream(info.st_mode)) {
    inPlace_ = true;
    writePath_ = target_;
    // A pipe with no reader would block the run for ever.
    fd = open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENXIO) {
      *error = CannotWrite(target, "nothing is reading from the pipe");
      return false;
    }
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  } else {
    inPlace_ = false;
    mode_ = exists ? static_cast<int>(info.st_mode & 07777) : -1;
    fd = CreateBeside(target_, &writePath_);
  }
  if (fd < 0) {
    *error = CannotWrite(target, Reason(errno));
    return false;
  }
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    int reason = errno;
    close(fd);
    if (!inPlace_) {
      unlink(writePath_.c_str());
      Forget(writePath_);
    }
    *error = CannotWrite(target, Reason(reason));
    return false;
  }
  open_ = true;
  return true;
}

bool OutputFile::Commit(std::string* error) {
  if (!open_) {
    *error = CannotWrite(target_, "it was never opened");
    return false;
  }
  int reason = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) reason = errno ? errno : EIO;
  int fd = fileno(stream_);
  if (reason == 0 && !inPlace_ && fsync(fd) != 0) reason = errno;
  // A file put in the place of another keeps that one's permissions.
  if (reason == 0 && !inPlace_ && mode_ >= 0 && fchmod(fd, static_cast<mode_t>(mode_)) != 0) {
    reason = errno;
  }
  if (std::fclose(stream_) != 0 && reason == 0) reason = errno;
  stream_ = nullptr;
  if (reason == 0 && !inPlace_ && std::rename(writePath_.c_str(), target_.c_str()) != 0) {
    reason = errno;
  }
  if (reason != 0) {
    *error = CannotWrite(target_, Reason(reason));
    Discard();
    return false;
  }
  if (!inPlace_) Forget(writePath_);
  open_ = false;
  return true;
}

void OutputFile::Discard() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (open_ && !inPlace_) {
    unlink(writePath_.c_str());
    Forget(writePath_);
  }
  open_ = false;
}

bool CheckOutputPath(const std::string& path, std::string* error) {
  if (path.empty()) {
    *error = "an output needs a file name";
    return false;
  }
  if (const std::optional<int> own = OwnDescriptor(path)) {
    const int fd = DuplicateForWriting(*own);
    if (fd < 0) {
      *error = CannotWrite(path, Reason(errno));
      return false;
    }
    close(fd);
    return true;
  }
  std::string target = Resolved(path);
  if (std::string why = TooLong(path, FolderOf(target)); !why.empty()) {
    *error = CannotWrite(path, why);
    return false;
  }
  struct stat info {};
  if (stat(target.c_str(), &info) == 0) {
    std::string why = Unusable(info);
    if (!why.empty()) {
      *error = CannotWrite(path, why);
      return false;
    }
    if (IsStream(info.st_mode)) {
      if (access(target.c_str(), W_OK) != 0) {
        *error = CannotWrite(path, Reason(errno));
        return false;
      }
      return true;
    }
  }
  std::string folder = FolderOf(target);
  struct stat folderInfo {};
  if (stat(folder.c_str(), &folderInfo) != 0) {
    *error = CannotWrite(path, "the folder " + folder + ": " + Reason(errno));
    return false;
  }
  if (!S_ISDIR(folderInfo.st_mode)) {
    *error = CannotWrite(path, folder + " is not a folder");
    return false;
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    *error = CannotWrite(path, "the folder " + folder + ": " + Reason(errno));
    return false;
  }
  return true;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  bool firstExists = stat(a.c_str(), &first) == 0;
  bool secondExists = stat(b.c_str(), &second) == 0;
  if (firstExists && secondExists) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }
  if (firstExists != secondExists) return false;
  std::error_code ec1, ec2;
  auto placeA = std::filesystem::weakly_canonical(std::filesystem::absolute(a), ec1);
  auto placeB = std::filesystem::weakly_canonical(std::filesystem::absolute(b), ec2);
  return !ec1 && !ec2 && placeA == placeB;
}

Removal RemoveUnfinishedOutputs() {
  return gUnfinished.RemoveAll();
}

}  // namespace files
