// One storage folder is one handheld: emulator processes of the same user
// that share a storage folder see each other's windows. One process, the
// owner, listens on a private unix socket keyed by the folder; the others
// ask it whether it has a window of a class, and ask it to show that
// window. The owner is elected under a lock beside the socket, so copies
// started at once still find exactly one. The owner serves every client at
// once, each for a short time, so that no client can hold up another or the
// owner's exit; an asker never waits long for an owner that does not
// answer.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <sys/types.h>

#include "platform/device_state.h"

namespace platform::detail {

// One request line from another process, as read.
struct InstanceRequest {
  enum class Verb { Find, Show };
  Verb verb = Verb::Find;
  std::u16string className;  // never empty
  bool anyTitle = true;      // FIND without a title
  std::u16string title;
  int command = 0;  // SHOW
};

// Reads a request line; nullopt for anything malformed. Never throws.
std::optional<InstanceRequest> ParseInstanceRequest(std::string_view line);

// Sends one request to the process listening at socketPath and returns its
// reply line; empty when there is none, or when that process is not this
// user's. *silent (when given) tells whether a process was there but did
// not take the request or answer it in time.
std::string AskInstance(const std::string& socketPath, const std::string& request,
                        bool* silent = nullptr);

class InstanceLink {
 public:
  explicit InstanceLink(DeviceState& state);
  ~InstanceLink();
  InstanceLink(const InstanceLink&) = delete;
  InstanceLink& operator=(const InstanceLink&) = delete;

  // Whether another process of this folder has a window of that class
  // (and title, when given). Called without the device lock.
  bool RemoteHasWindow(const std::u16string& className, const std::u16string* title);
  // Asks the other process to show its window of that class.
  bool RemoteShowWindow(const std::u16string& className, int command);
  // Whether this process won the election and serves the handheld.
  bool Owner() const { return listener_ >= 0; }

  // The socket path for a storage folder; empty when there is no place for
  // it that only this user controls.
  static std::string SocketPath(const std::string& storage);
  // path, made 0700 when missing; empty unless it is a real folder (not a
  // link) owned by this user with mode 0700.
  static std::string PrivateFolder(const std::string& path);

 private:
  void Serve();
  bool ReadRequest(int fd, std::string& line);
  std::string Answer(const std::string& request);
  std::string Ask(const std::string& request);

  DeviceState& state_;
  std::string path_;
  int listener_ = -1;
  // The socket file this process made: the only one it removes.
  dev_t socketDevice_ = 0;
  ino_t socketInode_ = 0;
  std::atomic<bool> unanswered_{false};  // the owner let a request go unanswered
  int stopPipe_[2] = {-1, -1};
  std::thread server_;
};

// A window of another process behind a local handle.
Window* RemoteWindow(DeviceState& state, const std::u16string& className,
                     const std::u16string* title);
// ShowWindow on such a window: the lock is released while asking.
void RemoteShow(DeviceState& state, std::unique_lock<std::mutex>& lock, const Window& window,
                int command);

}  // namespace platform::detail
