// ROM loading: the input is the game's zipped ROM set (byte 0 even) or, byte 0 odd, the bytes of
// its loose ROM files, split among them in order.
#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "machine/game.h"
#include "ground/home_paths.h"

namespace fuzz {
namespace {

constexpr uint32_t sizes[] = {16, 2048, 1};
Uint8 images[3][2048 + 64];

class rom_game : public game {
 public:
  rom_game() {
    short_name = "fz";
    set_rom_list({
        {"a.bin", nullptr, images[0], sizes[0], 0x12345678},
        {"b.rom", nullptr, images[1], sizes[1], 0},
        {"c", "other", images[2], sizes[2], 0},
    });
  }
};

}  // namespace

int rom_loading(const uint8_t* data, size_t size) {
  reader in(data, size);
  const bool loose = in.byte() & 1;
  const std::string folder = scratch() + "/roms";
  std::filesystem::remove_all(folder);
  if (loose) {
    const uint8_t* next = in.rest();
    size_t left = in.left();
    const char* names[] = {"fz/a.bin", "fz/b.rom", "other/c"};
    for (int i = 0; i < 3; ++i) {
      const size_t n = std::min<size_t>(left, sizes[i] + (i == 1 ? 1 : 0));
      write_file(std::string("roms/") + names[i], next, n);
      next += n;
      left -= n;
    }
  } else {
    write_file("roms/fz.zip", in.rest(), in.left());
  }
  home_paths::set_rom_dir(folder);
  rom_game g;
  g.load_roms();
  home_paths::reset();
  drop_log_lines();
  return 0;
}

}  // namespace fuzz
