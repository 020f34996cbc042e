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

std::string game_content(const std::string& scratch, const std::string& game, const std::string& image,
                         const std::vector<rom_file>& files, const test_media::test_disc& disc) {
  if (!lay_out(image, files, scratch + "/roms/" + game)) return "";
  const std::string folder = scratch + "/vldp/" + game;
  std::filesystem::create_directories(folder);
  const std::string framefile = folder + "/" + game + ".txt";
  // The disc's own framefile with its video folder line ("." there) made absolute.
  std::ifstream in(disc.framefile);
  std::string line;
  std::getline(in, line);
  std::ofstream out(framefile, std::ios::trunc);
  out << disc.video_folder << "\n" << in.rdbuf();
  return out ? framefile : "";
}

}  // namespace board_roms
