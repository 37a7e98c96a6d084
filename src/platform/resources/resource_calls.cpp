// Resources compiled into the program: FindResourceW, LoadResource,
// SizeofResource over the installed table.
#include <mutex>

#include "platform/handles.h"
#include "platform/resources/resource_store.h"
#include "platform/trace.h"

namespace platform {
namespace {

std::mutex gTableMutex;
ResourceTable gTable{nullptr, 0};

}  // namespace

void SetResourceTable(ResourceTable table) {
  std::lock_guard lock(gTableMutex);
  gTable = table;
  if (detail::DeviceState* s = detail::StateOrNull()) {
    std::lock_guard deviceLock(s->mutex);
    if (s->config.resources.entries == nullptr) s->resources.table = table;
  }
}

namespace detail {

ResourceTable InstalledResources() {
  std::lock_guard lock(gTableMutex);
  return gTable;
}

HINSTANCE ToHandleInstance(DeviceState& state) {
  return ToHandle<HINSTANCE>(state.resources.module);
}

const EmbeddedResource* FindEmbedded(const DeviceState& state, const std::string& type, int id) {
  for (std::size_t i = 0; i < state.resources.table.count; ++i) {
    const EmbeddedResource& r = state.resources.table.entries[i];
    if (r.id == id && type == r.type) return &r;
  }
  return nullptr;
}

std::string ResourceName(LPCWSTR name) {
  if (name == nullptr) return {};
  if (IS_INTRESOURCE(name)) {
    return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
  }
  return Utf8(name);
}

}  // namespace detail
}  // namespace platform

using namespace platform::detail;

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  (void)module;
  DeviceState& s = State();
  auto lock = Enter(s);
  std::string typeName = ResourceName(type);
  int id = 0;
  if (IS_INTRESOURCE(name)) {
    id = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
  } else {
    Fail("FindResourceW", "resources are named by number only");
  }
  const platform::EmbeddedResource* found = FindEmbedded(s, typeName, id);
  TraceLine(s, "FindResourceW").Str("type", typeName).Num("id", id).Num("found", found ? 1 : 0);
  return reinterpret_cast<HRSRC>(const_cast<platform::EmbeddedResource*>(found));
}

namespace {

const platform::EmbeddedResource* Resolve(DeviceState& s, HRSRC resource) {
  auto* r = reinterpret_cast<const platform::EmbeddedResource*>(resource);
  const platform::EmbeddedResource* first = s.resources.table.entries;
  if (r == nullptr || first == nullptr || r < first || r >= first + s.resources.table.count) {
    return nullptr;
  }
  return r;
}

}  // namespace

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  (void)module;
  DeviceState& s = State();
  auto lock = Enter(s);
  const platform::EmbeddedResource* r = Resolve(s, resource);
  TraceLine(s, "LoadResource").Num("id", r ? r->id : -1);
  return r ? const_cast<std::uint8_t*>(r->data) : nullptr;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  (void)module;
  DeviceState& s = State();
  auto lock = Enter(s);
  const platform::EmbeddedResource* r = Resolve(s, resource);
  TraceLine(s, "SizeofResource").Num("id", r ? r->id : -1);
  return r ? static_cast<DWORD>(r->size) : 0;
}
