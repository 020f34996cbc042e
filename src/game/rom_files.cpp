/*
 * Gives entry i the destination first + i * size, so the buffer there must span files.size() *
 * size bytes.
 */
#include "game/rom_files.h"

std::vector<rom_entry> consecutive_roms(std::span<const rom_file> files, Uint8* first, Uint32 size) {
  std::vector<rom_entry> entries;
  entries.reserve(files.size());
  Uint8* destination = first;
  for (const rom_file& file : files) {
    entries.push_back({file.name, file.dir, destination, size, file.crc});
    destination += size;
  }
  return entries;
}
