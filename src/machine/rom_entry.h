// One ROM image a driver declares. A driver's constructor (and its version choice) hands its list
// to the game, which keeps it for that object alone.
#pragma once
#include "machine/cpu_record.h"

struct rom_entry {
  const char* filename;  // name in the zip archive or the folder
  const char* dir;       // ROM folder of another game that holds the image; null = the game's own
  Uint8* buf;            // where the image goes
  Uint32 size;           // exact size in bytes
  Uint32 crc;            // zlib CRC-32 of the image; 0 = not compared
};
