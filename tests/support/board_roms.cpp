/*
 * Turns one assembled image into the separate files of a ROM set: the image is read whole, padded
 * to the sum of the file sizes and cut in list order.
 */
#include "support/board_roms.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace board_roms {

std::string image_path(const std::string& board, const std::string& program) {
  return std::string(LORVEK_BOARD_ROM_DIR) + "/" + board + "/" + program + ".bin";
}

bool lay_out(const std::string& image, const std::vector<rom_file>& files, const std::string& folder) {
  std::ifstream in(image, std::ios::binary);
  if (!in) return false;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t total = 0;
  for (const rom_file& f : files) total += f.size;
  // Checked before the folder is made, so a refused image writes nothing. For files of 16384 and
  // 8192 bytes the limit is 24576.
  if (bytes.size() > total) return false;
  bytes.resize(total, static_cast<char>(0xFF));

  std::filesystem::create_directories(folder);
  size_t at = 0;
  for (const rom_file& f : files) {
    std::ofstream out(std::filesystem::path(folder) / f.name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data() + at, static_cast<std::streamsize>(f.size));
    if (!out) return false;
    at += f.size;
  }
  return true;
}

}  // namespace board_roms
