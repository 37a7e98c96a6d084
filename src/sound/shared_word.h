// A word that the wave thread and the main thread share: read and written
// whole, with the memory order each writer names. Unlike a bare atomic it
// can be copied, so that a record holding it can be set back to its start
// values by assigning a fresh record (only while no other thread runs).
#pragma once

#include <atomic>

template <typename T>
class SharedWord {
 public:
  constexpr SharedWord(T value = T{}) noexcept : word_(value) {}
  SharedWord(const SharedWord& other) noexcept : word_(other.load()) {}
  SharedWord& operator=(const SharedWord& other) noexcept {
    store(other.load());
    return *this;
  }

  T load(std::memory_order order = std::memory_order_seq_cst) const noexcept {
    return word_.load(order);
  }
  void store(T value, std::memory_order order = std::memory_order_seq_cst) noexcept {
    word_.store(value, order);
  }

 private:
  std::atomic<T> word_;
};
