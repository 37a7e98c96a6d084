#include "platform/instance_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/trace.h"
#include "platform/window_manager.h"

namespace platform::detail {
namespace {

constexpr int kReplyTimeoutMs = 2000;

std::string Hex(const std::string& text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out.empty() ? "-" : out;
}

std::string Unhex(const std::string& text) {
  if (text == "-") return {};
  std::string out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
  }
  return out;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool SameUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
}

// Reads one line of at most 512 bytes, waiting at most timeoutMs in all.
bool ReadLine(int fd, std::string& line, int timeoutMs) {
  line.clear();
  char c;
  while (line.size() < 512) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    if (read(fd, &c, 1) != 1) return false;
    if (c == '\n') return true;
    line += c;
  }
  return false;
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

}  // namespace

std::string InstanceLink::SocketPath(const std::string& storage) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::weakly_canonical(storage, error);
  if (error) folder = std::filesystem::absolute(storage);
  std::string inFolder = (folder / ".dozeze-device.sock").string();
  if (inFolder.size() < sizeof(sockaddr_un::sun_path)) return inFolder;
  // A long folder name: a socket in a private folder of the user's, named
  // after a hash of the storage folder.
  std::string base = "/tmp/dozeze-" + std::to_string(getuid());
  mkdir(base.c_str(), 0700);
  return base + "/" + std::to_string(std::hash<std::string>{}(folder.string())) + ".sock";
}

InstanceLink::InstanceLink(DeviceState& state) : state_(state) {
  path_ = SocketPath(state.config.storage);
  sockaddr_un address;
  if (!FillAddress(path_, address)) return;
  // A live socket means another process owns this handheld.
  int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return;
  bool live = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  if (live) return;
  unlink(path_.c_str());
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return;
  mode_t old = umask(0077);
  bool bound = bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  umask(old);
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
    if (SameUser(client) && ReadLine(client, request, kReplyTimeoutMs)) {
      WriteAll(client, Answer(request) + "\n");
    }
    close(client);
  }
}

std::string InstanceLink::Answer(const std::string& request) {
  // "FIND <class> <title>" and "SHOW <class> <command>", names in hex.
  std::size_t first = request.find(' ');
  std::size_t second = request.find(' ', first == std::string::npos ? first : first + 1);
  if (first == std::string::npos || second == std::string::npos) return "ERR";
  std::string verb = request.substr(0, first);
  std::u16string className = Utf16(Unhex(request.substr(first + 1, second - first - 1)));
  std::string last = request.substr(second + 1);
  Host* raise = nullptr;
  {
    std::unique_lock lock(state_.mutex);
    if (verb == "FIND") {
      std::u16string title = Utf16(Unhex(last));
      Window* w = FindLocalWindow(state_, className, last == "-" ? nullptr : &title);
      return w != nullptr && w->proc != nullptr ? "YES" : "NO";
    }
    if (verb != "SHOW") return "ERR";
    Window* w = FindLocalWindow(state_, className, nullptr);
    if (w == nullptr) return "NO";
    if (last != "0") raise = state_.config.host;
  }
  if (raise != nullptr) raise->Raise();
  return "OK";
}

std::string InstanceLink::Ask(const std::string& request) {
  if (listener_ >= 0) return {};  // this process is the handheld's first
  sockaddr_un address;
  if (!FillAddress(path_, address)) return {};
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      !WriteAll(fd, request + "\n") || !ReadLine(fd, reply, kReplyTimeoutMs)) {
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
