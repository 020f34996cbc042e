/*
 * Forwards the rest of the program's calls to the chip list, the mixer and the sample files, and
 * decides when they may act. The initialised flag gates the millisecond step, chip writes and the
 * pull, whereas chips may be added and volumes set before init too. Adding a chip or changing a
 * volume is followed by reselect_mixer, which keeps the chosen mixer in step with the list.
 */
#include "sound/sound.h"

#include "sound/chip_kinds.h"
#include "sound/chip_list.h"
#include "sound/mixer.h"
#include "sound/samples.h"
#include "sound/speech/ssi263.h"
#include "sound/speech/tqsynth.h"
#include "ground/log.h"

namespace sound {
namespace {

bool sound_enabled = true;
bool start_silent = false;
bool initialised = false;
SDL_AudioSpec audio_spec{};

}  // namespace

bool init() {
  LOGD("Initializing sound system ... ");
  // Succeeds without setting initialised, so pulls stay silent and chip writes are dropped.
  if (!sound_enabled) return true;
  audio_spec = SDL_AudioSpec{};
  audio_spec.format = SDL_AUDIO_S16LE;
  audio_spec.channels = output_channels;
  audio_spec.freq = output_rate;
  if (!load_waves()) {
    LOGW("ERROR: one or more required sound sample files could not be loaded!");
    return false;
  }
  // Muting comes before add_chip, whose reselect_mixer then picks the silence mixer at once.
  if (start_silent) set_muted(true);
  chip player;
  player.type = sample_player;
  add_chip(&player);
  // The player is already in the list here, so it is initialised together with the driver's chips.
  init_chips();
  start_stream();
  initialised = true;
  return true;
}

void shutdown() {
  if (initialised) {
    LOGD("Shutting down sound system...");
    // The stream stops before the samples are freed, since the player's channels may still point
    // into them.
    stop_stream();
    free_waves();
  }
  // Chips added while sound was disabled or before a failed start are freed too, so that the next
  // run starts with an empty list.
  free_chips();
  // Kinds count their instances; a second run in the same process must find all of them free.
  reset_chip_kinds();
  initialised = false;
}

bool is_initialised() { return initialised; }

void reset() {
  shutdown();
  reset_chip_list();
  reset_sample_files();
  samples::reset();
  // The speech chip frees a phrase the player may still have held, so the player goes first.
  ssi263::reset();
  tqsynth::reset();
  // This lowers the stop flag again, but pulls stay silent because initialised is false by now.
  reset_mixer();
  sound_enabled = true;
  start_silent = false;
  audio_spec = SDL_AudioSpec{};
}

void set_enabled(bool enabled) { sound_enabled = enabled; }
bool is_enabled() { return sound_enabled; }

bool play_sample(unsigned int index) { return is_enabled() && play_loaded_sample(index); }

bool play_grumble() {
  if (!is_enabled()) return false;
  play_loaded_grumble();
  return true;
}
void set_start_silent(bool silent) { start_silent = silent; }
bool get_start_silent() { return start_silent; }

void set_mute(bool muted) {
  set_muted(muted);
  // Before init only the flag is kept; the reselect in add_chip applies it.
  if (initialised) reselect_mixer();
}

Uint32 add_chip(const chip* candidate) {
  const Uint32 id = append_chip(*candidate);
  reselect_mixer();
  return id;
}

bool delete_chip(Uint32 id) { return remove_chip(id); }

const chip* find_chip(Uint32 id) { return chip_with_id(id); }

void step_chips_1ms() {
  if (initialised) step_chips();
}

void write_chip_register(Uint32 a, Uint32 b, Uint8 id) {
  if (initialised) write_register_to(a, b, id);
}

void write_chip_byte(Uint8 id, Uint8 value) {
  if (initialised) write_byte_to(id, value);
}

void set_chip_volume(chip* c, unsigned int channel, unsigned int volume) {
  // A refused volume leaves the chosen mixer as it was.
  if (set_base_volume(*c, channel, volume)) reselect_mixer();
}

void set_chip_volume_by_id(Uint8 id, unsigned int channel, unsigned int volume) {
  if (chip* c = find_chip_by_byte(id)) set_chip_volume(c, channel, volume);
}

void set_chip_vldp_volume(unsigned int volume) {
  if (set_vldp_master(volume)) reselect_mixer();
}

void set_chip_nonvldp_volume(unsigned int volume) {
  if (set_nonvldp_master(volume)) reselect_mixer();
}

unsigned int get_chip_vldp_volume() { return vldp_master(); }
unsigned int get_chip_nonvldp_volume() { return nonvldp_master(); }

SDL_AudioSpec* get_audio_spec() { return &audio_spec; }

void lr_pull_audio(int16_t* buffer, unsigned int frames) { pull(buffer, frames, initialised); }

}  // namespace sound
