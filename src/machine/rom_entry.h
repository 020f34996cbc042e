// One ROM image a driver declares: a static array of these, ended by an entry whose filename is
// null, is the game's ROM list.
#pragma once
#include "machine/cpu_record.h"

struct rom_entry {
  const char* filename;  // name in the zip archive or the folder; null ends the list
  const char* dir;       // ROM folder of another game that holds the image; null = the game's own
  Uint8* buf;            // where the image goes
  Uint32 size;           // exact size in bytes
  Uint32 crc;            // zlib CRC-32 of the image; 0 = not compared
};
