#include "platform/windows/instance_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/trace.h"
#include "platform/windows/window_manager.h"

namespace platform::detail {
namespace {

// How long one request may take on the server, from its connection to its
// answer: a client that is slow or idle is let go then, and never holds up
// another client or the device's exit.
constexpr auto kRequestTime = std::chrono::milliseconds(250);
// How long a process waits for another to take its connection and answer,
// and for the election among copies starting at once.
constexpr auto kAskTime = std::chrono::milliseconds(2000);
constexpr std::size_t kMaxLine = 512;
// Clients served at once; more wait in the listen queue.
constexpr std::size_t kMaxClients = 64;
constexpr int kListenQueue = 64;
constexpr auto kRetryPause = std::chrono::milliseconds(5);
// The class a check asks another process about: any answer at all is what
// it wants to hear.
constexpr char kProbeClass[] = "dozeze-check";

using SteadyClock = std::chrono::steady_clock;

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

// Connects without ever blocking: a full listen queue is tried again until
// the deadline. The descriptor (non-blocking), or -1 with errno: EAGAIN when
// the deadline passed with the queue still full.
int ConnectBy(const sockaddr_un& address, SteadyClock::time_point deadline) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  for (;;) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
    const int error = errno;
    if (error != EAGAIN || SteadyClock::now() >= deadline) {
      close(fd);
      errno = error;
      return -1;
    }
    std::this_thread::sleep_for(kRetryPause);
  }
}

enum class Listener { None, Ours, Silent, Stranger };

// Who listens at the address: a process of this user (which owns that
// handheld), one whose queue stayed full until the deadline, one of another
// user, or nobody (no socket, or one that its process left behind).
Listener ListenerAt(const sockaddr_un& address, SteadyClock::time_point deadline) {
  const int probe = ConnectBy(address, deadline);
  if (probe < 0) return errno == EAGAIN ? Listener::Silent : Listener::None;
  const bool ours = SameUser(probe);
  close(probe);
  return ours ? Listener::Ours : Listener::Stranger;
}

enum class LineRead { Line, TooLong, Nothing };

// Reads one line of fewer than kMaxLine bytes from a non-blocking socket
// by the deadline; a peer that stops sending or hangs up gives Nothing.
LineRead ReadLine(int fd, std::string& line, SteadyClock::time_point deadline) {
  line.clear();
  char c;
  while (line.size() < kMaxLine) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      return LineRead::Nothing;
    }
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

namespace {

// The election's lock, beside the socket: held while a process looks for a
// live owner and, finding none, binds the socket, and while the owner
// removes it, so that check and bind are one step for every other copy.
// The owner removes the lock file too when it leaves: a lock taken on a
// file that is no longer at the path guards nothing, so it is taken again.
class ElectionLock {
 public:
  explicit ElectionLock(const std::string& path) : path_(path) {
    // Held only for a few system calls; a copy stopped while holding it
    // must not stop the others for ever.
    const auto deadline = SteadyClock::now() + kAskTime;
    for (;;) {
      fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
      if (fd_ < 0) return;
      bool locked = false;
      while (!(locked = flock(fd_, LOCK_EX | LOCK_NB) == 0)) {
        if (errno != EWOULDBLOCK || SteadyClock::now() >= deadline) break;
        std::this_thread::sleep_for(kRetryPause);
      }
      struct stat held {
      }, there{};
      if (locked && fstat(fd_, &held) == 0 && S_ISREG(held.st_mode) &&
          lstat(path.c_str(), &there) == 0 && held.st_dev == there.st_dev &&
          held.st_ino == there.st_ino) {
        return;
      }
      close(fd_);
      fd_ = -1;
      if (!locked || SteadyClock::now() >= deadline) return;
    }
  }
  ~ElectionLock() {
    if (fd_ >= 0) close(fd_);  // releases the lock
  }
  ElectionLock(const ElectionLock&) = delete;
  ElectionLock& operator=(const ElectionLock&) = delete;
  bool held() const { return fd_ >= 0; }
  // While held: no one needs the file any more (the owner leaves).
  void RemoveFile() {
    if (fd_ >= 0) unlink(path_.c_str());
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// Something is at path and it is not a socket: someone's file, never ours
// to remove.
bool NotASocketAt(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && !S_ISSOCK(info.st_mode);
}

}  // namespace

InstanceLink::InstanceLink(DeviceState& state) : state_(state) {
  path_ = SocketPath(state.config.storage);
  sockaddr_un address;
  if (!FillAddress(path_, address)) return;
  ElectionLock lock(path_ + ".lock");
  if (!lock.held()) return;
  // A live socket of this user's means another process owns this handheld;
  // one that its process left, or anyone else's, is taken over where the
  // folder allows.
  // A full listen queue is answer enough: someone listens there.
  const Listener there = ListenerAt(address, SteadyClock::now());
  if (there == Listener::Ours || there == Listener::Silent) return;
  // Only a socket is ever removed: anything else there is someone's file.
  if (NotASocketAt(path_)) return;
  unlink(path_.c_str());
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener_ < 0) return;
  // bind makes the socket's file with the socket's own mode less the umask:
  // owner-only whatever the storage folder allows and whatever umask the
  // process runs under, which stays untouched (other threads make files).
  struct stat made {};
  bool bound = fchmod(listener_, 0600) == 0 &&
               bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
               lstat(path_.c_str(), &made) == 0;
  if (!bound || listen(listener_, kListenQueue) != 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) {
    if (bound) unlink(path_.c_str());
    close(listener_);
    listener_ = -1;
    return;
  }
  socketDevice_ = made.st_dev;
  socketInode_ = made.st_ino;
  server_ = std::thread(&InstanceLink::Serve, this);
}

InstanceLink::~InstanceLink() {
  if (server_.joinable()) {
    char c = 0;
    (void)!write(stopPipe_[1], &c, 1);
    server_.join();
  }
  if (listener_ >= 0) {
    // Only the socket this process made: after a lost election or a
    // takeover the path may be another owner's.
    ElectionLock lock(path_ + ".lock");
    struct stat there {};
    if (lock.held() && lstat(path_.c_str(), &there) == 0 && there.st_dev == socketDevice_ &&
        there.st_ino == socketInode_) {
      unlink(path_.c_str());
      lock.RemoveFile();
    }
    close(listener_);
  }
  for (int fd : stopPipe_) {
    if (fd >= 0) close(fd);
  }
}

namespace {

// A connection being served: what it sent so far, and when it is let go.
struct Client {
  int fd;
  std::string line;
  SteadyClock::time_point deadline;
};

}  // namespace

void InstanceLink::Serve() {
  std::vector<Client> clients;
  std::vector<pollfd> watched;
  for (;;) {
    watched.assign({{stopPipe_[0], POLLIN, 0}, {listener_, POLLIN, 0}});
    // With every place taken, newcomers wait in the listen queue.
    if (clients.size() >= kMaxClients) watched[1].fd = -1;
    SteadyClock::time_point next = SteadyClock::time_point::max();
    for (const Client& c : clients) {
      watched.push_back({c.fd, POLLIN, 0});
      next = std::min(next, c.deadline);
    }
    int wait = -1;
    if (!clients.empty()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - SteadyClock::now());
      wait = static_cast<int>(std::max<std::int64_t>(0, left.count()));
    }
    if (poll(watched.data(), watched.size(), wait) < 0 && errno != EINTR) break;
    if (watched[0].revents != 0) break;
    const SteadyClock::time_point now = SteadyClock::now();
    // Requests that came in, or whose time is up; a finished one is closed.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < clients.size(); ++i) {
      Client& c = clients[i];
      bool done = false;
      if (watched[2 + i].revents != 0) done = ReadRequest(c.fd, c.line);
      if (!done && now >= c.deadline) done = true;
      if (done) {
        close(c.fd);
      } else {
        clients[kept++] = std::move(c);
      }
    }
    clients.resize(kept);
    if (watched[1].revents != 0) {
      while (clients.size() < kMaxClients) {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) break;
        if (!SameUser(fd)) {
          close(fd);
          continue;
        }
        clients.push_back({fd, {}, now + kRequestTime});
      }
    }
  }
  for (const Client& c : clients) close(c.fd);
}

// Takes what the client has sent; once a line is whole (or too long) it is
// answered. True when the client is done with: answered, gone or hostile.
bool InstanceLink::ReadRequest(int fd, std::string& line) {
  char buffer[kMaxLine];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got < 0) return errno != EAGAIN && errno != EINTR;
  if (got == 0) return true;  // hung up before a whole line
  const std::string_view bytes(buffer, static_cast<std::size_t>(got));
  const std::size_t end = bytes.find('\n');
  line.append(bytes.substr(0, end));
  if (line.size() >= kMaxLine) {
    WriteAll(fd, "ERR\n");
    return true;
  }
  if (end == std::string_view::npos) return false;
  WriteAll(fd, Answer(line) + "\n");
  return true;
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
  // The owner asks no one; an owner that let a request go is not asked again.
  if (listener_ >= 0 || unanswered_) return {};
  bool silent = false;
  std::string reply = AskInstance(path_, request, &silent);
  unanswered_ = silent;
  return reply;
}

std::string AskInstance(const std::string& socketPath, const std::string& request, bool* silent) {
  if (silent != nullptr) *silent = false;
  sockaddr_un address;
  if (!FillAddress(socketPath, address)) return {};
  const auto deadline = SteadyClock::now() + kAskTime;
  const int fd = ConnectBy(address, deadline);
  if (fd < 0) {
    if (silent != nullptr) *silent = errno == EAGAIN;
    return {};
  }
  std::string reply;
  const bool answered = SameUser(fd) && WriteAll(fd, request + "\n") &&
                        ReadLine(fd, reply, deadline) == LineRead::Line;
  if (!answered) reply.clear();
  if (silent != nullptr) *silent = !answered && SteadyClock::now() >= deadline;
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
  for (Window* w : state.windows.live) {
    if (w->remote && w->className == className) return w;
  }
  auto window = std::make_unique<Window>();
  window->className = className;
  if (title != nullptr) window->title = *title;
  window->remote = true;
  window->visible = true;
  Window* raw = Adopt(state, std::move(window));
  state.windows.live.push_back(raw);
  return raw;
}

void RemoteShow(DeviceState& state, std::unique_lock<std::mutex>& lock, const Window& window,
                int command) {
  std::u16string className = window.className;
  InstanceLink* link = state.windows.link.get();
  lock.unlock();
  const bool shown = link->RemoteShowWindow(className, command);
  lock.lock();
  if (shown && command != SW_HIDE) state.windows.raisedElsewhere = true;
}

// Why the election's lock at path cannot be taken, as a phrase; empty when
// it can. The lock file is not made here: a copy that becomes the owner
// makes it, and removes it when it leaves.
std::string LockProblem(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
      return "cannot make " + path + ": " + std::strerror(errno);
    }
    return "";
  }
  if (!S_ISREG(info.st_mode)) return path + " is not a plain file";
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return "cannot open " + path + ": " + std::strerror(errno);
  const auto deadline = SteadyClock::now() + kAskTime;
  bool locked = false;
  while (!(locked = flock(fd, LOCK_EX | LOCK_NB) == 0) && errno == EWOULDBLOCK &&
         SteadyClock::now() < deadline) {
    std::this_thread::sleep_for(kRetryPause);
  }
  close(fd);
  return locked ? "" : path + " is held by another process";
}

}  // namespace platform::detail

namespace platform {

HandheldCheck CheckHandheldElsewhere(const std::string& storage) {
  using detail::InstanceLink;
  HandheldCheck check;
  const std::string path = InstanceLink::SocketPath(storage);
  if (path.empty()) {
    check.problem = "no folder of this user's alone to keep the handheld's socket in";
    return check;
  }
  // Anyone who takes a request and answers, whatever it says, runs this
  // handheld; one that takes none in time is there but silent.
  bool silent = false;
  if (!detail::AskInstance(path, "FIND " + detail::Hex(detail::kProbeClass) + " -", &silent)
           .empty()) {
    check.other = OtherHandheld::Running;
    return check;
  }
  if (silent) {
    check.other = OtherHandheld::Silent;
    return check;
  }
  if (detail::NotASocketAt(path)) {
    check.problem = path + " is not a socket (left as it is)";
    return check;
  }
  check.problem = detail::LockProblem(path + ".lock");
  return check;
}

OtherHandheld HandheldElsewhere(const std::string& storage) {
  return CheckHandheldElsewhere(storage).other;
}

bool HandheldRunsElsewhere(const std::string& storage) {
  return HandheldElsewhere(storage) != OtherHandheld::None;
}

}  // namespace platform
