// The built-in pictures and sounds, embedded in the core: one complete file per row, ended by a row
// whose name is null. Content loading writes them to the home folder's "assets" folder.
#pragma once
#include <cstdint>

struct lr_asset {
  const char* name;  // "pics/..." or "sound/..."
  const uint8_t* data;
  uint64_t size;
};

extern const lr_asset lr_asset_table[];
