// The registry: one row per target (each defined in its own <name>_target.cpp).
#include "fuzz/fuzz_support.h"

namespace fuzz {

// Each signature has to match target_fn, or the table below will not compile; a declared function
// without a definition fails at link time once its row refers to it. Within this namespace these
// names hide global ones, which is why the framefile target writes ::framefile for the type.
int framefile(const uint8_t* data, size_t size);
int frame_index(const uint8_t* data, size_t size);
int vldp(const uint8_t* data, size_t size);
int mpeg2_decode(const uint8_t* data, size_t size);
int soundtrack(const uint8_t* data, size_t size);
int rom_loading(const uint8_t* data, size_t size);
int sram(const uint8_t* data, size_t size);
int launcher(const uint8_t* data, size_t size);
int cmdline(const uint8_t* data, size_t size);
int wav(const uint8_t* data, size_t size);
int numtext(const uint8_t* data, size_t size);
int picture(const uint8_t* data, size_t size);
int font(const uint8_t* data, size_t size);
int content_path(const uint8_t* data, size_t size);
int chunk(const uint8_t* data, size_t size);
int script_path(const uint8_t* data, size_t size);
int players(const uint8_t* data, size_t size);
int sample_set(const uint8_t* data, size_t size);
int core_options(const uint8_t* data, size_t size);
int srt(const uint8_t* data, size_t size);
int mp4(const uint8_t* data, size_t size);

// The table is built on the first call and never changes afterwards, so the pointers find_target()
// returns into it stay valid while the process runs. That search takes the first exact match, so a
// second row with the same name could not be reached by name.
const std::vector<target>& targets() {
  static const std::vector<target> all = {
      {"framefile", framefile}, {"frame_index", frame_index}, {"vldp", vldp}, {"mpeg2_decode", mpeg2_decode}, {"soundtrack", soundtrack},
      {"rom_loading", rom_loading}, {"sram", sram}, {"launcher", launcher}, {"cmdline", cmdline},
      {"wav", wav}, {"numtext", numtext}, {"picture", picture}, {"font", font}, {"content_path", content_path},
      {"chunk", chunk}, {"script_path", script_path}, {"players", players}, {"sample_set", sample_set},
      {"core_options", core_options}, {"srt", srt}, {"mp4", mp4},
  };
  return all;
}

}  // namespace fuzz
