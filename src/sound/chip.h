// One source of sound: an emulated chip of a game board, the sample player or the disc soundtrack.
// Every chip renders signed 16-bit little-endian stereo at 44100 Hz into its own buffer; the
// callbacks that render and take writes come from the chip's kind, chosen by its type alone.
#pragma once
#include <memory>

#include "platform/sdl3.h"

namespace sound {

// The output format of every chip and of the mix.
constexpr int output_rate = 44100;
constexpr int output_channels = 2;
constexpr Uint32 bytes_per_frame = 4;
// Each chip's own buffer: 2048 stereo frames.
constexpr Uint32 chip_buffer_bytes = 8192;
// One emulated millisecond rendered ahead: 44 stereo frames (44.1 at 44100 Hz; the pull renders
// whatever is still missing when the frame is delivered).
constexpr Uint32 step_bytes = 176;

enum chip_type : Uint32 {
  sample_player = 1,
  disc_soundtrack = 2,
  tms9919 = 3,
  gi_psg = 4,
  pc_beeper = 5,
  dac = 6,
  tone_generator = 7,
};
constexpr Uint32 first_chip_type = sample_player;
constexpr Uint32 last_chip_type = tone_generator;

// What a kind of chip provides. Every slot may be null; a chip without a slot ignores that call.
// `init` returns the kind's own instance number for a clock in Hz, or -1 when it has no instance
// left; every other slot receives that number. `stream` renders exactly `bytes` bytes (whole
// stereo frames) at `dest` and advances the instance's own time by as much. `reset` puts the
// kind's file-scope state back to its load-time values; it runs when the sound system shuts down.
// A kind serialises its `stream` and write slots with a mutex of its own.
struct chip_kind {
  int (*init)(Uint32 hz) = nullptr;
  void (*shutdown)(int internal_id) = nullptr;
  void (*write_byte)(Uint8 value, int internal_id) = nullptr;
  void (*write_register)(Uint32 a, Uint32 b, int internal_id) = nullptr;
  void (*stream)(Uint8* dest, int bytes, int internal_id) = nullptr;
  void (*reset)() = nullptr;
};

// Marks a chip whose kind has an `init` that has not (successfully) created its instance yet.
constexpr int no_instance = -1;

}  // namespace sound

// A chip. Callers fill only `type` and `hz` and hand the record to sound::add_chip, which builds
// its own record from them; everything else belongs to the chip list.
struct chip {
  Uint32 type = 0;
  Uint32 hz = 0;

  Uint32 id = 0;
  int internal_id = 0;
  // Rendered audio not yet consumed by the mix, oldest first, is buffer[0 .. used).
  std::unique_ptr<Uint8[]> buffer;
  Uint8* write_ptr = nullptr;  // always buffer + (chip_buffer_bytes - bytes_free)
  Uint32 bytes_free = 0;
  // Left then right, each 0..64: the chip's own volume, its class's master volume and the
  // effective volume (base x master >> 6) that the mixer applies.
  Uint32 base_volume[2] = {0, 0};
  Uint32 master_volume[2] = {0, 0};
  Uint32 volume[2] = {0, 0};
  sound::chip_kind kind;
  bool per_ms = false;  // rendered ahead by the 1-ms step (the emulated chips, types 3..7)
};
