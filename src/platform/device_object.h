// What every handle of wince.h points at, and what every subsystem's objects
// derive from. Internal to src/platform.
#pragma once

#include <cstdint>

namespace platform::detail {

enum class ObjectKind { Window, Dc, Bitmap, Palette, Brush, Thread, File, Wave, Icon, Module };

}  // namespace platform::detail

struct DeviceObject {
  explicit DeviceObject(platform::detail::ObjectKind k) : kind(k) {}
  virtual ~DeviceObject() = default;
  platform::detail::ObjectKind kind;
  int id = 0;  // small number in creation order, for traces
};

namespace platform::detail {

inline constexpr std::uint64_t kNever = ~std::uint64_t{0};

// Thrown inside a platform call of a device thread that the device has
// abandoned (the entry point returned); caught where the thread started.
struct ThreadAbandoned {};

}  // namespace platform::detail
