// A game's sample set as the sound module loads it at start: byte 0's low two bits give the number
// of game samples (0-3) and bit 2 whether the grumble is played too; each file is then a 16-bit
// little-endian length and that many bytes (the last file takes the rest). The files are loaded
// as "sound/<name>", each loaded sample is played and the mix is pulled for a few frames, then
// everything is freed.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "sound/sample_files.h"
#include "sound/samples.h"
#include "sound/sound.h"

namespace fuzz {

int sample_set(const uint8_t* data, size_t size) {
  reader in(data, size);
  const uint8_t setup = in.byte();
  const unsigned count = setup & 3;
  const std::string folder = scratch() + "/samples";
  std::filesystem::create_directories(folder + "/sound");
  std::vector<std::string> names;
  for (unsigned i = 0; i <= count; ++i) {
    const bool last = i == count;
    const size_t wanted = last ? in.left() : size_t(in.byte()) | size_t(in.byte()) << 8;
    const size_t length = std::min(wanted, in.left());
    const std::string name = last ? "grumble.wav" : "sample" + std::to_string(i) + ".wav";
    write_file("samples/sound/" + name, in.rest(), length);
    for (size_t skipped = 0; skipped < length; ++skipped) in.byte();
    if (!last) names.push_back(name);
  }
  sound::set_file_locator([&folder](const std::string& name) { return folder + "/" + name; });
  sound::set_sample_names(names);
  if (sound::load_waves()) {
    for (unsigned i = 0; i < count; ++i) sound::play_loaded_sample(i);
    if (setup & 4) sound::play_loaded_grumble();
    std::vector<int16_t> mix(2 * 735);
    for (int frame = 0; frame < 4; ++frame) sound::lr_pull_audio(mix.data(), 735);
    samples::stop_all();
  }
  sound::free_waves();
  sound::set_sample_names({});
  sound::set_file_locator([](const std::string& name) { return name; });
  drop_log_lines();
  return 0;
}

}  // namespace fuzz
