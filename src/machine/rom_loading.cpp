#include "machine/game.h"

bool game::load_roms() { return true; }
bool game::load_rom(const char*, Uint8*, Uint32) { return false; }
bool game::load_compressed_rom(const char*, unzFile, Uint8*, Uint32) { return false; }
bool game::load_rom_from_dir(const char*, const char*, Uint8*, Uint32) { return false; }
