// Resources compiled into the program: the table that the resource compiler
// generates and that FindResourceW searches.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct EmbeddedResource {
  const char* type;  // "LZBITMAP", "FONTHDR", "MOD", or "#3"/"#14" for icons and icon groups
  int id;
  const std::uint8_t* data;
  std::size_t size;
};

struct ResourceTable {
  const EmbeddedResource* entries;
  std::size_t count;
};

// Installs the table that FindResourceW, LoadIconW, LoadImageW and
// LoadBitmapW search. Called once by the host before the program boots.
void SetResourceTable(ResourceTable table);

}  // namespace platform
