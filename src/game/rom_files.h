// Building a driver's ROM list. A driver names its ROM sets in constant tables of files (name,
// folder, CRC) without destinations, and its constructor (or version choice) turns the chosen set
// into `rom_entry` records whose destinations are its own members, then hands them to
// `game::set_rom_list`. No table of destinations outlives or is shared between game objects, so a
// game made later in the same process never loads through pointers into one that is gone.
#pragma once
#include <span>
#include <vector>

#include "machine/rom_entry.h"

// One file of a ROM set, before it has a destination.
struct rom_file {
  const char* name;
  const char* dir;  // the folder of another set that holds it; null for the set's own
  Uint32 crc;
};

// The entries of `files`, loaded one after another from `first`, `size` bytes each (program ROMs
// that fill consecutive 8 KiB sockets of the address space, for instance).
std::vector<rom_entry> consecutive_roms(std::span<const rom_file> files, Uint8* first, Uint32 size);
