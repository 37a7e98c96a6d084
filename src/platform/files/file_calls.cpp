// Files: device paths map into the storage folder on the host.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "platform/files/file_store.h"
#include "platform/handles.h"
#include "platform/trace.h"

namespace platform::detail {

// Example: storage "/s" and "\windows\a.txt" give the parts "", "windows" and "a.txt", so
// "/s/windows/a.txt". A part that is "..", or that holds ":" or a NUL, refuses the whole path
// instead of being dropped.
std::optional<std::string> HostPath(const std::string& storage, std::string_view devicePath) {
  if (storage.empty() || devicePath.empty()) return std::nullopt;
  // The storage folder, then each part of the device path, "\\" or "/"
  // apart; empty parts and "." drop out, and ".." would leave the folder.
  std::string host = storage;
  bool anyPart = false;
  std::size_t at = 0;
  // The test is <= so that the part after the last separator is still read; at then steps to size
  // + 1 and the loop ends. A trailing separator yields one empty part, which is skipped.
  while (at <= devicePath.size()) {
    std::size_t end = devicePath.find_first_of("\\/", at);
    if (end == std::string_view::npos) end = devicePath.size();
    const std::string_view part = devicePath.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == ".." || part.find_first_of(std::string_view(":\0", 2)) != std::string_view::npos) {
      return std::nullopt;
    }
    // Only one "/" goes between parts, so a storage folder given with a trailing slash does not
    // get a second one.
    if (host.back() != '/') host += '/';
    host += part;
    anyPart = true;
  }
  // A path made only of separators and "." would name the storage folder itself; it is refused
  // like one that leaves it.
  if (!anyPart) return std::nullopt;
  return host;
}

void CloseAllFiles(DeviceState& state) {
  // Each open file is closed through CloseFile, its copy put in place or dropped; the objects
  // themselves stay in state.objects.
  for (auto& [key, object] : state.objects) {
    if (object->kind != ObjectKind::File) continue;
    CloseFile(*static_cast<FileObject*>(object.get()));
  }
}

}  // namespace platform::detail

using namespace platform::detail;

namespace {

// The open flags of a creation disposition, for a file opened to read.
int CreationFlags(DWORD disposition) {
  // Only the read path uses these flags; for a file opened to write, OpenForWriting handles the
  // disposition itself.
  switch (disposition) {
    case CREATE_NEW:
      return O_CREAT | O_EXCL;
    case CREATE_ALWAYS:
      return O_CREAT | O_TRUNC;
    case OPEN_EXISTING:
      return 0;
    case OPEN_ALWAYS:
      return O_CREAT;
    default:
      Fail("CreateFileW", "unknown creation disposition");
  }
}

}  // namespace

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                   DWORD disposition, DWORD flags, HANDLE templateFile) {
  (void)share, (void)security, (void)flags, (void)templateFile;
  DeviceState& s = State();
  auto lock = Enter(s);
  const std::string devicePath = Utf8(WideString(path));
  std::optional<std::string> host = HostPath(s.config.storage, devicePath);
  TraceLine line(s, "CreateFileW");
  line.Str("path", devicePath).Num("access", access).Num("disposition", disposition);
  if (!host) {
    line.Num("ok", 0);
    return INVALID_HANDLE_VALUE;
  }
  int mode = 0;
  // Only GENERIC_READ and GENERIC_WRITE choose the mode; no other access bit is looked at.
  bool read = (access & GENERIC_READ) != 0, write = (access & GENERIC_WRITE) != 0;
  if (read && write) {
    mode = O_RDWR;
  } else if (write) {
    mode = O_WRONLY;
  } else if (read) {
    mode = O_RDONLY;
  } else {
    Fail("CreateFileW", "access must include GENERIC_READ or GENERIC_WRITE");
  }
  const int create = CreationFlags(disposition);
  int fd = -1;
  std::string copy;
  // Any write access goes through OpenForWriting, which may hand back a copy beside the file; copy
  // then names it, and the file itself is left as it was until the handle is closed.
  if (write) {
    fd = OpenForWriting(*host, mode, disposition, &copy);
  } else {
    // Non-blocking, so that a named pipe in the storage folder cannot hang
    // the open; it is then refused below like anything that is not a plain
    // file.
    fd = ::open(host->c_str(), mode | create | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    struct stat info {};
    // O_NOFOLLOW refuses a link as the last part; fstat then refuses folders, pipes and devices,
    // so a read handle always names a regular file.
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
      ::close(fd);
      fd = -1;
    }
  }
  line.Num("ok", fd >= 0 ? 1 : 0);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  // The FileObject owns fd; when copy is not empty, CloseFile renames the copy over path as the
  // handle closes.
  auto file = std::make_unique<FileObject>();
  file->fd = fd;
  file->path = *host;
  file->copy = copy;
  return ToHandle<HANDLE>(Adopt(s, std::move(file)));
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD bytes, DWORD* bytesRead, OVERLAPPED* overlapped) {
  DeviceState& s = State();
  auto lock = Enter(s);
  if (overlapped != nullptr) Fail("ReadFile", "no overlapped I/O");
  auto* f = As<FileObject>(s, file, ObjectKind::File);
  // Zeroed first so that every FALSE return reports 0 bytes, even when a read fails after some
  // bytes have arrived.
  if (bytesRead != nullptr) *bytesRead = 0;
  TraceLine line(s, "ReadFile");
  line.Num("bytes", bytes);
  if (f == nullptr || f->fd < 0) return FALSE;
  DWORD total = 0;
  auto* out = static_cast<char*>(buffer);
  // Reads until the buffer is full or the end of the file; a short count with TRUE means the end
  // was reached, and 0 with TRUE means it had already been reached.
  while (total < bytes) {
    ssize_t got = ::read(f->fd, out + total, bytes - total);
    if (got < 0) return FALSE;
    if (got == 0) break;
    total += static_cast<DWORD>(got);
  }
  line.Num("read", total);
  if (bytesRead != nullptr) *bytesRead = total;
  return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytes, DWORD* bytesWritten,
               OVERLAPPED* overlapped) {
  DeviceState& s = State();
  auto lock = Enter(s);
  if (overlapped != nullptr) Fail("WriteFile", "no overlapped I/O");
  auto* f = As<FileObject>(s, file, ObjectKind::File);
  if (bytesWritten != nullptr) *bytesWritten = 0;
  TraceLine(s, "WriteFile").Num("bytes", bytes);
  if (f == nullptr || f->fd < 0) return FALSE;
  DWORD total = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (total < bytes) {
    ssize_t put = ::write(f->fd, in + total, bytes - total);
    if (put <= 0) {
      // Marks the object so that CloseFile drops the copy and the file keeps its old contents; a
      // file written in place has no copy to drop.
      f->writeFailed = true;
      return FALSE;
    }
    total += static_cast<DWORD>(put);
  }
  if (bytesWritten != nullptr) *bytesWritten = total;
  return TRUE;
}
