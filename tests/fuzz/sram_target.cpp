// Battery-backed RAM: the input (after two bytes that give the RAM's size) is the saved file.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "ground/home_paths.h"
#include "ground/sram.h"

namespace fuzz {

int sram(const uint8_t* data, size_t size) {
  reader in(data, size);
  const unsigned ram_size = unsigned(in.byte()) | unsigned(in.byte()) << 8;
  write_file("ram/game.gz", in.rest(), in.left());
  home_paths::set_ram_dir(scratch() + "/ram");
  std::vector<unsigned char> ram(ram_size + 1, 0xA5);
  if (sram_load("game.gz", ram.data(), ram_size) == 1) sram_save("copy.gz", ram.data(), ram_size);
  if (ram[ram_size] != 0xA5) __builtin_trap();  // nothing past the RAM's size is written
  sram_load_exact("game.gz", ram.data(), ram_size);
  if (ram[ram_size] != 0xA5) __builtin_trap();
  home_paths::reset();
  drop_log_lines();
  return 0;
}

}  // namespace fuzz
