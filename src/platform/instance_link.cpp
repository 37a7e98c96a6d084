#include "platform/instance_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/trace.h"
#include "platform/window_manager.h"

namespace platform::detail {
namespace {

constexpr int kReplyTimeoutMs = 2000;
constexpr std::size_t kMaxLine = 512;

std::string Hex(const std::string& text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out.empty() ? "-" : out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "-" is the empty text; anything but pairs of hex digits is refused.
std::optional<std::string> Unhex(std::string_view text) {
  if (text == "-") return std::string();
  if (text.empty() || text.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

// A show command: one to four decimal digits.
std::optional<int> Command(std::string_view text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The process at the other end of a connection runs as this user: checked
// by both sides, so that neither answers nor believes anyone else.
bool SameUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
}

// A process of this user listens at the address: it owns that handheld.
bool LiveOwner(const sockaddr_un& address) {
  int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  bool live = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
              SameUser(probe);
  close(probe);
  return live;
}

enum class LineRead { Line, TooLong, Nothing };

// Reads one line of fewer than kMaxLine bytes, waiting at most timeoutMs
// for each byte; a peer that stops sending or hangs up gives Nothing.
LineRead ReadLine(int fd, std::string& line, int timeoutMs) {
  line.clear();
  char c;
  while (line.size() < kMaxLine) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return LineRead::Nothing;
    if (read(fd, &c, 1) != 1) return LineRead::Nothing;
    if (c == '\n') return LineRead::Line;
    line += c;
  }
  return LineRead::TooLong;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A real folder (not a link) owned by this user and closed to all others.
bool OursAlone(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & 07777) == 0700;
}

}  // namespace

std::optional<InstanceRequest> ParseInstanceRequest(std::string_view line) {
  // "FIND <class> <title>" and "SHOW <class> <command>": names in hex, "-"
  // for none; exactly three fields.
  const std::size_t first = line.find(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = line.find(' ', first + 1);
  if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view verb = line.substr(0, first);
  const std::string_view last = line.substr(second + 1);
  InstanceRequest request;
  std::optional<std::string> className = Unhex(line.substr(first + 1, second - first - 1));
  if (!className || className->empty()) return std::nullopt;
  request.className = Utf16(*className);
  if (verb == "FIND") {
    std::optional<std::string> title = Unhex(last);
    if (!title) return std::nullopt;
    request.verb = InstanceRequest::Verb::Find;
    request.anyTitle = last == "-";
    request.title = Utf16(*title);
    return request;
  }
  if (verb == "SHOW") {
    std::optional<int> command = Command(last);
    if (!command) return std::nullopt;
    request.verb = InstanceRequest::Verb::Show;
    request.command = *command;
    return request;
  }
  return std::nullopt;
}

std::string InstanceLink::PrivateFolder(const std::string& path) {
  mkdir(path.c_str(), 0700);  // it may be there already: looked at below
  return OursAlone(path) ? path : std::string();
}

std::string InstanceLink::SocketPath(const std::string& storage) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::weakly_canonical(storage, error);
  if (error) folder = std::filesystem::absolute(storage);
  std::string inFolder = (folder / ".dozeze-device.sock").string();
  if (inFolder.size() < sizeof(sockaddr_un::sun_path)) return inFolder;
  // A long folder name: a socket named after a hash of the storage folder,
  // in a folder of the user's own, the session's runtime folder first. A
  // folder that someone else made (or a link) is never used: its owner could
  // answer for this handheld. With none usable the link stays off.
  const std::string name = std::to_string(std::hash<std::string>{}(folder.string())) + ".sock";
  auto socketIn = [&name](const std::string& base) {
    const std::string path = base + "/" + name;
    return !base.empty() && path.size() < sizeof(sockaddr_un::sun_path) ? path : std::string();
  };
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/' && OursAlone(runtime)) {
    std::string path = socketIn(PrivateFolder(std::string(runtime) + "/dozeze"));
    if (!path.empty()) return path;
  }
  return socketIn(PrivateFolder("/tmp/dozeze-" + std::to_string(getuid())));
}

InstanceLink::InstanceLink(DeviceState& state) : state_(state) {
  path_ = SocketPath(state.config.storage);
  sockaddr_un address;
  if (!FillAddress(path_, address)) return;
  // A live socket of this user's means another process owns this handheld;
  // one of anyone else's is taken over where the folder allows.
  if (LiveOwner(address)) return;
  unlink(path_.c_str());
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return;
  // bind makes the socket's file with the socket's own mode less the umask:
  // owner-only whatever the storage folder allows and whatever umask the
  // process runs under, which stays untouched (other threads make files).
  bool bound = fchmod(listener_, 0600) == 0 &&
               bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (!bound || listen(listener_, 8) != 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) {
    close(listener_);
    listener_ = -1;
    return;
  }
  server_ = std::thread(&InstanceLink::Serve, this);
}

InstanceLink::~InstanceLink() {
  if (server_.joinable()) {
    char c = 0;
    (void)!write(stopPipe_[1], &c, 1);
    server_.join();
  }
  if (listener_ >= 0) {
    close(listener_);
    unlink(path_.c_str());
  }
  for (int fd : stopPipe_) {
    if (fd >= 0) close(fd);
  }
}

void InstanceLink::Serve() {
  for (;;) {
    pollfd p[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (p[1].revents != 0) return;
    int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::string request;
    if (SameUser(client)) {
      switch (ReadLine(client, request, kReplyTimeoutMs)) {
        case LineRead::Line:
          WriteAll(client, Answer(request) + "\n");
          break;
        case LineRead::TooLong:
          WriteAll(client, "ERR\n");
          break;
        case LineRead::Nothing:
          break;
      }
    }
    close(client);
  }
}

std::string InstanceLink::Answer(const std::string& line) {
  const std::optional<InstanceRequest> request = ParseInstanceRequest(line);
  if (!request) return "ERR";
  Host* raise = nullptr;
  {
    std::unique_lock lock(state_.mutex);
    if (request->verb == InstanceRequest::Verb::Find) {
      Window* w = FindLocalWindow(state_, request->className,
                                  request->anyTitle ? nullptr : &request->title);
      return w != nullptr && w->proc != nullptr ? "YES" : "NO";
    }
    Window* w = FindLocalWindow(state_, request->className, nullptr);
    if (w == nullptr) return "NO";
    if (request->command != 0) raise = state_.config.host;
  }
  if (raise != nullptr) raise->Raise();
  return "OK";
}

std::string InstanceLink::Ask(const std::string& request) {
  if (listener_ >= 0) return {};  // this process is the handheld's first
  return AskInstance(path_, request);
}

std::string AskInstance(const std::string& socketPath, const std::string& request) {
  sockaddr_un address;
  if (!FillAddress(socketPath, address)) return {};
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || !SameUser(fd) ||
      !WriteAll(fd, request + "\n") || ReadLine(fd, reply, kReplyTimeoutMs) != LineRead::Line) {
    reply.clear();
  }
  close(fd);
  return reply;
}

bool InstanceLink::RemoteHasWindow(const std::u16string& className, const std::u16string* title) {
  return Ask("FIND " + Hex(Utf8(className)) + " " + (title ? Hex(Utf8(*title)) : "-")) == "YES";
}

bool InstanceLink::RemoteShowWindow(const std::u16string& className, int command) {
  return Ask("SHOW " + Hex(Utf8(className)) + " " + std::to_string(command)) == "OK";
}

Window* RemoteWindow(DeviceState& state, const std::u16string& className,
                     const std::u16string* title) {
  for (Window* w : state.windows) {
    if (w->remote && w->className == className) return w;
  }
  auto window = std::make_unique<Window>();
  window->className = className;
  if (title != nullptr) window->title = *title;
  window->remote = true;
  window->visible = true;
  Window* raw = Adopt(state, std::move(window));
  state.windows.push_back(raw);
  return raw;
}

void RemoteShow(DeviceState& state, std::unique_lock<std::mutex>& lock, const Window& window,
                int command) {
  std::u16string className = window.className;
  InstanceLink* link = state.link.get();
  lock.unlock();
  link->RemoteShowWindow(className, command);
  lock.lock();
}

}  // namespace platform::detail

namespace platform {

bool HandheldRunsElsewhere(const std::string& storage) {
  sockaddr_un address;
  return detail::FillAddress(detail::InstanceLink::SocketPath(storage), address) &&
         detail::LiveOwner(address);
}

}  // namespace platform
