// A file the device opens for writing is written as a copy beside it, which
// takes the file's place when the handle is closed: a write that fails (a
// full disk) then costs the file nothing, where writing in place would
// leave it cut short or half new. The copy keeps the file's holes, so a
// large sparse file costs no more than what it holds.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

#if __has_include(<linux/fs.h>)
#include <linux/fs.h>  // FICLONE
#endif

#include "files/unfinished_slots.h"
#include "platform/device.h"
#include "platform/files/file_store.h"

namespace platform::detail {
namespace {

std::atomic<unsigned> gNextCopy{0};
// The copies not yet in place or removed, for a signal that ends at once.
files::UnfinishedSlots gCopies;
constexpr std::size_t kCopyBuffer = 64 * 1024;

// A new, empty file beside target named as the host's unfinished outputs
// are ("NAME.partPID-N"), locked while it is open so that a later run can
// tell a file still in use from one that a killed process left.
int CreateCopy(const std::string& target, std::string* made) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate =
        target + ".part" + std::to_string(getpid()) + "-" + std::to_string(gNextCopy.fetch_add(1));
    gCopies.Remember(candidate);
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) gCopies.Forget(candidate);
    if (fd >= 0) {
      ::flock(fd, LOCK_EX | LOCK_NB);
      *made = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

bool CopyBytes(int from, int to, off_t start, off_t end) {
  if (end <= start) return true;
  // On the heap: a device thread's stack may be small (a page's fiber). No
  // larger than the stretch: most files the program writes are a few bytes.
  std::vector<char> buffer(static_cast<std::size_t>(std::min<off_t>(end - start, kCopyBuffer)));
  for (off_t at = start; at < end;) {
    const std::size_t want = static_cast<std::size_t>(std::min<off_t>(end - at, kCopyBuffer));
    const ssize_t got = ::pread(from, buffer.data(), want, at);
    if (got <= 0) return got == 0;  // the file shrank meanwhile: the rest is a hole
    for (ssize_t done = 0; done < got;) {
      const ssize_t put =
          ::pwrite(to, buffer.data() + done, static_cast<std::size_t>(got - done), at + done);
      if (put <= 0) return false;
      done += put;
    }
    at += got;
  }
  return true;
}

// The whole file, its holes left as holes: a clone where the file system
// shares blocks, else only the stretches that hold data, and the size. A file
// that fits one buffer is simply copied: most files the program writes are a
// few bytes, and asking after clones and holes would cost more calls than
// the copy.
bool CopyAll(int from, int to, off_t size) {
  if (size <= static_cast<off_t>(kCopyBuffer)) return CopyBytes(from, to, 0, size);
#ifdef FICLONE
  if (::ioctl(to, FICLONE, from) == 0) return true;
#endif
#ifndef SEEK_DATA
  return CopyBytes(from, to, 0, size);
#else
  off_t at = 0;
  while (at < size) {
    const off_t data = ::lseek(from, at, SEEK_DATA);
    if (data < 0) {
      if (errno == ENXIO) break;  // only a hole from here on
      if (at == 0 && errno == EINVAL) return CopyBytes(from, to, 0, size);  // no holes known here
      return false;
    }
    off_t hole = ::lseek(from, data, SEEK_HOLE);
    if (hole < 0) hole = size;
    if (!CopyBytes(from, to, data, hole)) return false;
    at = hole;
  }
  return ::ftruncate(to, size) == 0;
#endif
}

// The copy of an existing file, with its contents (read through source, the
// file itself opened for reading; -1 when it cannot be read) unless they are
// to go; -1 when none can be made.
int CopyOf(const std::string& target, int source, const struct stat& info, bool keepContents,
           std::string* made) {
  const int fd = CreateCopy(target, made);
  if (fd < 0) return -1;
  // Owner and permissions stay the file's once the copy takes its place.
  (void)!::fchown(fd, info.st_uid, info.st_gid);
  bool ok = ::fchmod(fd, info.st_mode & 07777) == 0;
  if (ok && keepContents) ok = source >= 0 && CopyAll(source, fd, info.st_size);
  if (!ok) {
    ::close(fd);
    ::unlink(made->c_str());
    gCopies.Forget(*made);
    made->clear();
    return -1;
  }
  return fd;
}

}  // namespace

int OpenForWriting(const std::string& target, int access, DWORD disposition, std::string* copy) {
  copy->clear();
  // The file itself, opened as the device would, without creating or
  // emptying it: a link, a pipe or a file this user may not write is
  // refused here as a direct open would refuse it. Opened for reading too
  // where it may be read, so that the copy is read through it.
  constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  const bool alsoRead = access == O_WRONLY;
  int direct = ::open(target.c_str(), (alsoRead ? O_RDWR : access) | kOpenFlags);
  bool readable = direct >= 0;
  if (direct < 0 && alsoRead && errno == EACCES) {
    direct = ::open(target.c_str(), access | kOpenFlags);
    readable = false;
  }
  if (direct < 0) {
    if (errno != ENOENT || disposition == OPEN_EXISTING) return -1;
    // A new file appears whole when it is closed, or not at all.
    return CreateCopy(target, copy);
  }
  struct stat info {};
  if (::fstat(direct, &info) != 0 || !S_ISREG(info.st_mode) || disposition == CREATE_NEW) {
    ::close(direct);
    errno = EEXIST;
    return -1;
  }
  // A file this user may write but not read cannot be copied: it is
  // written in place below.
  const int fd = CopyOf(target, readable ? direct : -1, info, disposition != CREATE_ALWAYS, copy);
  if (fd >= 0) {
    ::close(direct);
    return fd;
  }
  // The copy may have looked for the file's holes through it.
  if (readable && ::lseek(direct, 0, SEEK_SET) != 0) {
    ::close(direct);
    return -1;
  }
  // No copy beside it (a folder the device may not write in, no room for
  // one): the file is written in place, as the device itself writes.
  if (disposition == CREATE_ALWAYS && ::ftruncate(direct, 0) != 0) {
    ::close(direct);
    return -1;
  }
  return direct;
}

bool CloseFile(FileObject& file) {
  if (file.fd < 0) return true;
  if (file.copy.empty()) {
    const bool closed = ::close(file.fd) == 0;
    file.fd = -1;
    return closed;
  }
  // A failed write was reported by WriteFile; the file keeps what it held.
  bool placed = !file.writeFailed && ::fsync(file.fd) == 0;
  ::close(file.fd);
  file.fd = -1;
  placed = placed && ::rename(file.copy.c_str(), file.path.c_str()) == 0;
  if (!placed) ::unlink(file.copy.c_str());
  gCopies.Forget(file.copy);
  file.copy.clear();
  return placed || file.writeFailed;
}

}  // namespace platform::detail

namespace platform {

files::Removal RemoveUnfinishedCopies() {
  return detail::gCopies.RemoveAll();
}

}  // namespace platform
