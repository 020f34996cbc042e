// Our assembled board programs, laid out under a game's real ROM file names so the core loads them
// as that game's ROM set (a CRC mismatch only warns).
#pragma once
#include <string>
#include <vector>

namespace board_roms {

// One file of a ROM set: its name and size in bytes.
struct rom_file {
  std::string name;
  size_t size;
};

// The assembled image of tests/board_roms/<board>/<program>.asm.
std::string image_path(const std::string& board, const std::string& program);

// Cuts the image into `files` in order (the first file holds the image's first bytes), filling
// what the image does not reach with 0xFF, and writes them into `folder`. False when the image
// cannot be read or is larger than the set, or a file cannot be written.
bool lay_out(const std::string& image, const std::vector<rom_file>& files, const std::string& folder);

}  // namespace board_roms
