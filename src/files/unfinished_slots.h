// The unfinished files of this process, remembered where a signal handler
// can remove them: fixed slots, no locks, no allocation. A path is
// remembered before its file is made, so that a signal that comes as it is
// made finds it, and forgotten once the file is in place or removed.
#pragma once

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

namespace files {

// What a removal did: files removed, and files that are still there.
struct Removal {
  int removed = 0;
  int left = 0;
};

inline Removal operator+(Removal a, Removal b) {
  return {a.removed + b.removed, a.left + b.left};
}

class UnfinishedSlots {
 public:
  // A path too long for a slot is not remembered: it is still removed on
  // every ordinary failure, only not when ending at once.
  void Remember(const std::string& path) {
    if (path.size() >= kPath) return;
    for (Slot& slot : slots_) {
      bool expected = false;
      if (!slot.claimed.compare_exchange_strong(expected, true)) continue;
      std::memcpy(slot.path, path.c_str(), path.size() + 1);
      slot.live.store(true);
      return;
    }
  }

  void Forget(const std::string& path) {
    for (Slot& slot : slots_) {
      if (slot.live.load() && path == slot.path) {
        slot.live.store(false);
        slot.claimed.store(false);
        return;
      }
    }
  }

  // Safe in a signal handler: unlinks every file remembered. One never
  // made (or already gone) counts as neither removed nor left.
  Removal RemoveAll() {
    Removal removal;
    for (Slot& slot : slots_) {
      if (!slot.live.load()) continue;
      if (unlink(slot.path) == 0) {
        ++removal.removed;
      } else if (errno != ENOENT) {
        ++removal.left;
      }
    }
    return removal;
  }

 private:
  static constexpr std::size_t kSlots = 32;
  static constexpr std::size_t kPath = 1024;

  struct Slot {
    std::atomic<bool> claimed{false};
    std::atomic<bool> live{false};
    char path[kPath] = {};
  };

  std::array<Slot, kSlots> slots_;
};

}  // namespace files
