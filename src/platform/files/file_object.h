// An open file of the device's file store.
#pragma once

#include <string>

#include "platform/device_object.h"

namespace platform::detail {

struct FileObject : DeviceObject {
  FileObject() : DeviceObject(ObjectKind::File) {}
  int fd = -1;
  std::string path;
  // Opened for writing: the copy that fd writes, which replaces path when
  // the handle is closed (empty: fd is path itself).
  std::string copy;
  bool writeFailed = false;  // a WriteFile failed: the copy is dropped
};

}  // namespace platform::detail
