// CloseHandle for every kind of kernel handle the device hands out: a
// thread's handle only goes, a file's closes the file.
#include <unistd.h>

#include "platform/device_state.h"
#include "platform/files/file_store.h"
#include "platform/trace.h"

using namespace platform::detail;

BOOL CloseHandle(HANDLE handle) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "CloseHandle");
  if (auto* t = As<DeviceThread>(s, handle, ObjectKind::Thread)) {
    // The thread runs on; only the handle goes.
    if (!t->handleOpen) return FALSE;
    t->handleOpen = false;
    return TRUE;
  }
  if (auto* f = As<FileObject>(s, handle, ObjectKind::File)) {
    const bool closed = CloseFile(*f);
    Destroy(s, f);
    return closed ? TRUE : FALSE;
  }
  return FALSE;
}
