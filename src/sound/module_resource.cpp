// ModLoad's resource lookup, kept apart so that the player itself needs no
// platform call.
#include "sound/module_player.h"

#include "platform/forbidden.h"

int ModLoad(HINSTANCE instance, int id) {
  HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(id), u"MOD");
  if (resource == nullptr) return -1;
  const void* data = LoadResource(instance, resource);
  if (data == nullptr) return -1;
  const DWORD size = SizeofResource(instance, resource);
  return ModLoadBytes(static_cast<const BYTE*>(data), size);
}
