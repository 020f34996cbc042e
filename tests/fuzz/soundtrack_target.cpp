// An Ogg soundtrack: opened (from memory, through the prefetch, or played from its file as an
// oversized one is), seeked and decoded through the sound chip's stream callback. Byte 0 picks the
// way in and the seek; the rest is the file.
#include "fuzz/fuzz_support.h"
#include "ldp/soundtrack.h"
#include "ldp/soundtrack_prefetch.h"

namespace fuzz {
namespace {
uint32_t player_ms = 0;
uint32_t clock_ms() { return player_ms; }
}  // namespace

int soundtrack(const uint8_t* data, size_t size) {
  reader in(data, size);
  const uint8_t how = in.byte();
  const std::string path = write_file("track.ogg", in.rest(), in.left());
  soundtrack_set_clock(clock_ms);
  if (how & 1) soundtrack_memory().per_file = 4096;  // streamed from the file
  if (how & 2) soundtrack_prefetch_start({path});
  player_ms = 0;
  if (soundtrack_open(scratch() + "/", "track.ogg")) {
    soundtrack_seek(uint64_t(how >> 2) * 4410);
    soundtrack_play(0);
    static uint8_t buffer[2944];
    for (int call = 0; call < 6; ++call) {
      player_ms += 17;
      ldp_vldp_audio_callback(buffer, call % 2 ? 2940 : 2944, 0);
    }
    soundtrack_seek(0);
    soundtrack_play(player_ms);
    ldp_vldp_audio_callback(buffer, 2940, 0);
  }
  soundtrack_reset();
  drop_log_lines();
  return 0;
}

}  // namespace fuzz
