/*
 * Lays out a complete ROM set in one folder, from program images split into the set's chip files
 * and from graphics and target data computed here. Results are chained through `ok`, so the first
 * failure stops further writing and is what the caller gets.
 */
#include "support/mach3_set.h"

#include <filesystem>
#include <fstream>

#include "support/board_roms.h"

namespace mach3_set {
namespace {

// Zeros, with the 32 bytes of entry 1 (character 1, or sprite 1 of a plane) set.
std::vector<uint8_t> graphics_rom(size_t size, uint8_t entry_one) {
  std::vector<uint8_t> rom(size, 0);
  // Entries are 32 bytes long, so entry 1 is bytes 32 to 63, and `size` must be at least 64.
  std::fill(rom.begin() + 32, rom.begin() + 64, entry_one);
  return rom;
}

std::vector<uint8_t> target_rom() {
  std::vector<uint8_t> rom(target_bytes, 0xA5);
  // target_bytes is exactly 949 blocks of 1024, so the last is block 948 and both number bytes lie
  // inside the data. Block 300 (0x12C) gets 0x2C and 0x01.
  for (size_t block = 0; block * 1024 < rom.size(); ++block) {
    rom[block * 1024 + 1] = uint8_t(block);
    rom[block * 1024 + 2] = uint8_t(block >> 8);
  }
  return rom;
}

}  // namespace

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::error_code ignored;
  // The error is dropped because a folder that could not be made shows up when the file fails to
  // open.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

bool lay_out(const std::string& folder) {
  const std::string programs = "mach3";
  bool ok = board_roms::lay_out(board_roms::image_path(programs, "mach3"),
                                {{"m3rom4.bin", 8192}, {"m3rom3.bin", 8192}, {"m3rom2.bin", 8192},
                                 {"m3rom1.bin", 8192}, {"m3rom0.bin", 8192}},
                                folder) &&
            board_roms::lay_out(board_roms::image_path(programs, "dac_sound"), {{"m3drom1.bin", 4096}}, folder) &&
            board_roms::lay_out(board_roms::image_path(programs, "psg_sound"), {{"m3yrom1.bin", 4096}}, folder);
  ok = ok && write_file(folder + "/mach3fg3.bin", graphics_rom(8192, 0xFF));
  for (const char* plane : {"mach3fg2.bin", "mach3fg1.bin", "mach3fg0.bin"})
    ok = ok && write_file(folder + "/" + plane, graphics_rom(8192, 0));
  ok = ok && write_file(folder + "/mach3bg0.bin", graphics_rom(4096, 0x11)) &&
       write_file(folder + "/mach3bg1.bin", graphics_rom(4096, 0)) && write_file(folder + "/m3target.bin", target_rom());
  return ok;
}

}  // namespace mach3_set
