// The channel between processes of one storage folder: requests are read
// without trusting them, and neither side talks to a process or uses a
// folder that is not this user's.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "dozeze_window.h"
#include "platform/device.h"
#include "platform/device_state.h"
#include "platform/windows/instance_link.h"

namespace fs = std::filesystem;
using platform::detail::AskInstance;
using platform::detail::InstanceLink;
using platform::detail::InstanceRequest;
using platform::detail::ParseInstanceRequest;

namespace {

constexpr uid_t kNobody = 65534;
const std::string kDoZezeHex = "446f5a657a65";  // "DoZeze"

fs::path FreshFolder(const std::string& name) {
  const fs::path folder =
      fs::temp_directory_path() / ("dz-link-" + std::to_string(getpid())) / name;
  fs::remove_all(folder);
  fs::create_directories(folder.parent_path());
  return folder;
}

int Connect(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Sends bytes as they are, keeps the connection open and reads what comes
// back until the other side closes (or 5 s pass).
std::string Exchange(const std::string& path, const std::string& bytes) {
  int fd = Connect(path);
  if (fd < 0) return "<no connection>";
  if (!bytes.empty()) (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  std::string reply;
  char buffer[64];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    reply.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return reply;
}

TEST(InstanceLink, RequestsAreReadStrictly) {
  struct Good {
    const char* line;
    InstanceRequest::Verb verb;
    std::u16string title;
    bool anyTitle;
    int command;
  };
  const Good good[] = {
      {"FIND 446f5a657a65 -", InstanceRequest::Verb::Find, u"", true, 0},
      {"FIND 446F5A657A65 446f", InstanceRequest::Verb::Find, u"Do", false, 0},
      {"SHOW 446f5a657a65 5", InstanceRequest::Verb::Show, u"", true, 5},
      {"SHOW 446f5a657a65 0", InstanceRequest::Verb::Show, u"", true, 0},
  };
  for (const Good& g : good) {
    const auto request = ParseInstanceRequest(g.line);
    ASSERT_TRUE(request.has_value()) << g.line;
    EXPECT_EQ(request->verb, g.verb) << g.line;
    EXPECT_EQ(request->className, u"DoZeze") << g.line;
    EXPECT_EQ(request->title, g.title) << g.line;
    EXPECT_EQ(request->anyTitle, g.anyTitle) << g.line;
    EXPECT_EQ(request->command, g.command) << g.line;
  }
  const std::string hostile[] = {
      "",
      "FIND",
      "FIND zz -",
      "FIND 446 -",
      "FIND 446f5a657a65",
      "FIND 446f5a657a65 ",
      "FIND  -",
      "FIND - -",
      "FIND 446f5a657a65 4g",
      "FIND 446f5a657a65 446",
      "FIND 446f5a657a65 - extra",
      "FIND 0x44 -",
      "FIND +4 -",
      "find 446f5a657a65 -",
      "PING 446f5a657a65 -",
      "SHOW 446f5a657a65 -1",
      "SHOW 446f5a657a65 99999",
      "SHOW 446f5a657a65 5x",
      "SHOW 446f5a657a65 ",
      std::string("FIND 44\0 -", 10),
      "FIND " + std::string(501, 'f') + " -",
  };
  for (const std::string& line : hostile) {
    EXPECT_FALSE(ParseInstanceRequest(line).has_value()) << line;
  }
}

// Anything malformed gets ERR from a running handheld, which goes on
// answering: an over-long line, one without a newline, a peer that never
// sends or hangs up half-way.
TEST(InstanceLink, HostileLinesAreAnsweredWithErrAndTheHandheldGoesOn) {
  const fs::path storage = FreshFolder("hostile");
  fs::create_directories(storage);
  platform::DeviceConfig config;
  config.storage = storage.string();
  platform::Device device{config};
  ASSERT_NE(test::MakeDoZezeWindow(), nullptr);
  const std::string path = InstanceLink::SocketPath(storage.string());

  const std::string bad[] = {
      "FIND zz -\n",
      "FIND 4 -\n",
      "FIND\n",
      "\n",
      "SHOW 446f5a657a65 x\n",
      "HELLO\n",
      std::string(512, 'A'),
      std::string(4096, '\xff') + "\n",
  };
  for (const std::string& line : bad) {
    EXPECT_EQ(Exchange(path, line), "ERR\n") << line.substr(0, 40);
  }
  EXPECT_EQ(Exchange(path, "FIND 446f5a65"), "") << "a line never finished is let go";
  EXPECT_EQ(Exchange(path, ""), "") << "a peer that never sends is let go";
  EXPECT_EQ(Exchange(path, "FIND " + kDoZezeHex + " -\n"), "YES\n");
  EXPECT_EQ(Exchange(path, "FIND 4f74686572 -\n"), "NO\n");
  fs::remove_all(storage.parent_path());
}

// The socket is closed to other users even in a folder open to them and
// under a umask that lets everyone in; the process's umask is left as it was.
TEST(InstanceLink, TheSocketIsTheOwnersAloneWhateverTheUmask) {
  const fs::path storage = FreshFolder("open");
  fs::create_directories(storage);
  ASSERT_EQ(chmod(storage.c_str(), 0777), 0);
  const mode_t saved = umask(0);
  {
    platform::DeviceConfig config;
    config.storage = storage.string();
    platform::Device device{config};
    struct stat info {};
    EXPECT_EQ(lstat(InstanceLink::SocketPath(storage.string()).c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u) << "group and others have no access";
    EXPECT_EQ(umask(0), 0u);
  }
  umask(saved);
  fs::remove_all(storage.parent_path());
}

TEST(InstanceLink, FallbackFolderIsUsedOnlyWhenItIsOursAlone) {
  const fs::path root = FreshFolder("folders");
  fs::create_directories(root);
  const auto path = [&](const char* name) { return (root / name).string(); };

  // Missing: made, private.
  EXPECT_EQ(InstanceLink::PrivateFolder(path("new")), path("new"));
  struct stat info {};
  ASSERT_EQ(lstat(path("new").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(InstanceLink::PrivateFolder(path("new")), path("new")) << "found again";

  // Open to others, or a link to a private folder: not used.
  ASSERT_EQ(mkdir(path("open").c_str(), 0700), 0);
  ASSERT_EQ(chmod(path("open").c_str(), 0755), 0);
  EXPECT_EQ(InstanceLink::PrivateFolder(path("open")), "");
  ASSERT_EQ(symlink(path("new").c_str(), path("link").c_str()), 0);
  EXPECT_EQ(InstanceLink::PrivateFolder(path("link")), "");
  ASSERT_EQ(close(creat(path("file").c_str(), 0600)), 0);
  EXPECT_EQ(InstanceLink::PrivateFolder(path("file")), "");

  // Someone else's, made first: not used.
  if (geteuid() == 0) {
    ASSERT_EQ(mkdir(path("theirs").c_str(), 0700), 0);
    ASSERT_EQ(chown(path("theirs").c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(InstanceLink::PrivateFolder(path("theirs")), "");
  }

  // A storage path too long for a socket beside it goes to the session's
  // runtime folder when that is ours, and never into one that is not.
  const std::string longStorage = (root / std::string(120, 's')).string();
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedRuntime = saved != nullptr ? saved : "";
  ASSERT_EQ(setenv("XDG_RUNTIME_DIR", path("new").c_str(), 1), 0);
  const std::string inRuntime = InstanceLink::SocketPath(longStorage);
  EXPECT_EQ(inRuntime.rfind(path("new") + "/dozeze/", 0), 0u) << inRuntime;
  ASSERT_EQ(setenv("XDG_RUNTIME_DIR", path("open").c_str(), 1), 0);
  const std::string notInOpen = InstanceLink::SocketPath(longStorage);
  EXPECT_EQ(notInOpen.find(path("open")), std::string::npos) << notInOpen;
  if (saved != nullptr) {
    setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
  fs::remove_all(root.parent_path());
}

// A process that says yes to everything, listening at path, as the given
// user; its process id.
pid_t StartYesSayer(const std::string& path, uid_t user) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child != 0) {
    close(ready[1]);
    char c = 0;
    const bool up = read(ready[0], &c, 1) == 1 && c == 'r';
    close(ready[0]);
    if (!up && child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      return -1;
    }
    return child;
  }
  close(ready[0]);
  if (user != geteuid() && (setgid(user) != 0 || setuid(user) != 0)) _exit(1);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 8) != 0) {
    _exit(1);
  }
  (void)!write(ready[1], "r", 1);
  for (;;) {
    const int client = accept(listener, nullptr, nullptr);
    if (client < 0) continue;
    char buffer[600];
    (void)!read(client, buffer, sizeof buffer);
    (void)!write(client, "YES\n", 4);
    close(client);
  }
}

void Stop(pid_t child) {
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

// Another user's process at the handheld's address can neither make this
// one believe another copy runs nor keep it from answering for itself.
TEST(InstanceLink, AProcessOfAnotherUserIsNeitherBelievedNorAnswered) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const fs::path storage = FreshFolder("theirs");
  fs::create_directories(storage);
  ASSERT_EQ(chmod(storage.c_str(), 0777), 0);  // nobody may put a socket in it
  const std::string path = InstanceLink::SocketPath(storage.string());

  // Same user: believed (so the check below can fail).
  const pid_t ours = StartYesSayer(path, geteuid());
  ASSERT_GT(ours, 0);
  EXPECT_EQ(AskInstance(path, "FIND " + kDoZezeHex + " -"), "YES");
  EXPECT_TRUE(platform::HandheldRunsElsewhere(storage.string()));
  Stop(ours);
  unlink(path.c_str());

  const pid_t theirs = StartYesSayer(path, kNobody);
  ASSERT_GT(theirs, 0);
  EXPECT_EQ(AskInstance(path, "FIND " + kDoZezeHex + " -"), "") << "the asker checks the answerer";
  EXPECT_FALSE(platform::HandheldRunsElsewhere(storage.string()));
  {
    platform::DeviceConfig config;
    config.storage = storage.string();
    platform::Device device{config};
    EXPECT_EQ(FindWindowW(u"DoZeze", nullptr), nullptr) << "no second copy made up by them";
    // This handheld took its address back and answers for itself.
    EXPECT_EQ(AskInstance(path, "FIND " + kDoZezeHex + " -"), "NO");
  }
  Stop(theirs);
  fs::remove_all(storage.parent_path());
}

using Clock = std::chrono::steady_clock;

platform::DeviceConfig ConfigFor(const fs::path& storage) {
  platform::DeviceConfig config;
  config.storage = storage.string();
  return config;
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Whether the other side closes fd within seconds (reads end of file).
bool ClosedWithin(int fd, double seconds) {
  pollfd p{fd, POLLIN, 0};
  char c;
  return poll(&p, 1, static_cast<int>(seconds * 1000)) == 1 && read(fd, &c, 1) == 0;
}

// Runs body in a child process, so that a copy that blocks for ever is a
// failure and not a hung test; the child's exit code is body's result.
int InChild(int timeoutSeconds, const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(static_cast<unsigned>(timeoutSeconds));
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Clients that connect and say nothing, or trickle a byte at a time, are
// let go after a short time each, and in the meantime neither another
// client, a second copy nor the owner's exit waits for them. The owner is a
// child process that times its own exit.
TEST(InstanceLink, SlowAndIdleClientsHoldUpNobody) {
  const fs::path storage = FreshFolder("idle");
  fs::create_directories(storage);
  const std::string path = InstanceLink::SocketPath(storage.string());
  int ready[2], stop[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(stop), 0);
  const pid_t owner = fork();
  if (owner == 0) {
    alarm(60);
    close(stop[1]);
    auto device = std::make_unique<platform::Device>(ConfigFor(storage));
    test::MakeDoZezeWindow();
    (void)!write(ready[1], "r", 1);
    char c;
    (void)!read(stop[0], &c, 1);
    const auto closing = Clock::now();
    device.reset();
    _exit(SecondsSince(closing) < 0.5 ? 0 : 1);
  }
  close(stop[0]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);

  // More idle connections than the old listen queue held, and one that
  // sends a byte of a request every 100 ms.
  std::vector<int> idle;
  for (int i = 0; i < 12; ++i) idle.push_back(Connect(path));
  const int trickler = Connect(path);
  std::thread trickle([trickler] {
    for (char byte : std::string("FIND 446f5a657a65 -\n")) {
      if (send(trickler, &byte, 1, MSG_NOSIGNAL) != 1) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });

  const auto asked = Clock::now();
  EXPECT_EQ(Exchange(path, "FIND " + kDoZezeHex + " -\n"), "YES\n");
  EXPECT_LT(SecondsSince(asked), 1.0) << "answered beside the idle clients";
  const auto second = Clock::now();
  {
    platform::Device copy{ConfigFor(storage)};
    EXPECT_NE(FindWindowW(u"DoZeze", nullptr), nullptr) << "a second copy finds the first";
  }
  EXPECT_LT(SecondsSince(second), 2.0);
  for (int fd : idle) {
    EXPECT_GE(fd, 0);
    EXPECT_TRUE(ClosedWithin(fd, 2.0)) << "an idle client is let go";
    close(fd);
  }
  EXPECT_TRUE(ClosedWithin(trickler, 2.0)) << "a slow request is let go";
  trickle.join();
  close(trickler);

  // The owner's exit with a client connected that never sends.
  const int waiting = Connect(path);
  EXPECT_GE(waiting, 0);
  close(stop[1]);
  int status = 0;
  waitpid(owner, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the owner's exit waited for a client";
  close(waiting);
  close(ready[0]);
  close(ready[1]);
  fs::remove_all(storage.parent_path());
}

// Something listens at the handheld's address and never takes a connection
// (a stopped process), its queue full: a new copy never blocks in connect
// but gives up, says that no one answers, and asks only once.
TEST(InstanceLink, ANewCopyNeverBlocksOnAnOwnerThatDoesNotAnswer) {
  const fs::path storage = FreshFolder("stopped");
  fs::create_directories(storage);
  const std::string path = InstanceLink::SocketPath(storage.string());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  std::vector<int> queued;
  for (int i = 0; i < 64; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd);
      break;
    }
    queued.push_back(fd);
  }
  const int result = InChild(30, [&storage] {
    const auto start = Clock::now();
    if (platform::HandheldElsewhere(storage.string()) != platform::OtherHandheld::Silent) return 1;
    if (SecondsSince(start) > 4.0) return 2;
    platform::Device copy{ConfigFor(storage)};
    if (FindWindowW(u"DoZeze", nullptr) != nullptr) return 3;
    const auto again = Clock::now();
    if (FindWindowW(u"DoZeze", nullptr) != nullptr) return 4;
    if (SecondsSince(again) > 0.5) return 5;  // not waited for twice
    return SecondsSince(start) < 8.0 ? 0 : 6;
  });
  EXPECT_EQ(result, 0) << "1: not seen as silent, 2: slow, 3-4: a window made up, "
                          "5: waited twice, 6: too slow, 142: blocked";
  for (int fd : queued) close(fd);
  close(listener);
  fs::remove_all(storage.parent_path());
}

// Copies of the handheld started at the same moment elect exactly one
// owner, which answers for all; a copy that lost removes nothing of the
// owner's on its exit, and the owner removes its socket when it ends.
TEST(InstanceLink, CopiesStartedAtOnceElectOneOwner) {
  const int rounds = std::getenv("DZ_LINK_ROUNDS") ? std::atoi(std::getenv("DZ_LINK_ROUNDS")) : 3;
  constexpr int kCopies = 6;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path storage = FreshFolder("race");
    fs::create_directories(storage);
    const std::string path = InstanceLink::SocketPath(storage.string());
    int go[2], told[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(told), 0);
    std::vector<int> stops;
    std::vector<pid_t> copies;
    for (int i = 0; i < kCopies; ++i) {
      int stop[2];
      ASSERT_EQ(pipe(stop), 0);
      const pid_t child = fork();
      if (child == 0) {
        alarm(60);
        close(go[1]);
        close(stop[1]);
        for (int earlier : stops) close(earlier);  // so that each copy ends on its own
        char c;
        if (read(go[0], &c, 1) != 0) _exit(2);  // all start when the pipe closes
        {
          platform::Device copy{ConfigFor(storage)};
          const char said[2] = {static_cast<char>('0' + i),
                                platform::detail::State().windows.link->Owner() ? 'O' : 'c'};
          (void)!write(told[1], said, 2);
          (void)!read(stop[0], &c, 1);
        }
        _exit(0);
      }
      close(stop[0]);
      stops.push_back(stop[1]);
      copies.push_back(child);
    }
    close(go[0]);
    close(go[1]);
    close(told[1]);
    std::vector<int> owners;
    char said[2];
    for (int i = 0; i < kCopies && read(told[0], said, 2) == 2; ++i) {
      if (said[1] == 'O') owners.push_back(said[0] - '0');
    }
    close(told[0]);
    ASSERT_EQ(owners.size(), 1u);
    EXPECT_EQ(AskInstance(path, "FIND 4f74686572 -"), "NO") << "the owner answers";
    // The others end first: the owner's socket stays and still answers.
    for (int i = 0; i < kCopies; ++i) {
      if (i == owners[0]) continue;
      close(stops[i]);
      waitpid(copies[i], nullptr, 0);
    }
    EXPECT_EQ(AskInstance(path, "FIND 4f74686572 -"), "NO") << "the others left the socket";
    close(stops[owners[0]]);
    waitpid(copies[owners[0]], nullptr, 0);
    struct stat info {};
    EXPECT_NE(lstat(path.c_str(), &info), 0) << "the owner removed its socket";
    EXPECT_NE(lstat((path + ".lock").c_str(), &info), 0) << "and its lock";
    fs::remove_all(storage.parent_path());
  }
}

// The socket's place holds only what a handheld needs while it runs: the
// owner leaves neither its socket nor the election's lock behind, in the
// storage folder or in the private folder a long storage path puts them
// in; and a file that is not a socket at the socket's place is never
// removed, the device then running on its own.
TEST(InstanceLink, OnlyASocketIsRemovedAndNothingIsLeftBehind) {
  const fs::path root = FreshFolder("leftovers");
  const fs::path runtime = root / "runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedRuntime = saved != nullptr ? saved : "";
  ASSERT_EQ(setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1), 0);
  for (const fs::path& storage : {root / "short", root / std::string(120, 'l')}) {
    SCOPED_TRACE(storage.string());
    fs::create_directories(storage);
    const fs::path socket = InstanceLink::SocketPath(storage.string());
    // The socket's files: its own name, and that name with more after it.
    const auto socketFiles = [&socket] {
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(socket.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(socket.filename().string())) names.push_back(name);
      }
      return names;
    };
    {
      platform::Device device{ConfigFor(storage)};
      EXPECT_TRUE(platform::detail::State().windows.link->Owner());
      EXPECT_FALSE(socketFiles().empty());
    }
    EXPECT_EQ(socketFiles(), std::vector<std::string>{});
  }
  const fs::path storage = root / "taken";
  fs::create_directories(storage);
  const std::string path = InstanceLink::SocketPath(storage.string());
  { std::ofstream(path) << "someone's file"; }
  {
    platform::Device device{ConfigFor(storage)};
    EXPECT_FALSE(platform::detail::State().windows.link->Owner());
  }
  std::ifstream kept(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone's file");
  if (saved != nullptr) {
    setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
  fs::remove_all(root.parent_path());
}

}  // namespace
