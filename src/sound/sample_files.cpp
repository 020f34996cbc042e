/*
 * Loads the named game samples and the grumble into memory owned here and starts them through the
 * sample player. Names must be set before load_waves, which succeeds as a whole or leaves nothing
 * loaded. The player gets bare pointers into this memory, so free_waves must not run while a
 * channel may still be mixed.
 */
#include "sound/sample_files.h"

#include <array>

#include "sound/chip.h"
#include "sound/samples.h"
#include "sound/sound.h"
#include "sound/wav_file.h"
#include "ground/log.h"

namespace sound {
namespace {

file_locator locate = [](const std::string& name) { return name; };
std::vector<std::string> names;
std::array<sample_s, max_game_samples> table;
sample_s grumble;

bool load_wav(const std::string& path, SDL_AudioSpec& spec, sample_s& into) {
  return sound::load_wav(path, spec, &into.data, &into.length);
}

bool has_output_format(const SDL_AudioSpec& spec) {
  return (spec.channels == 1 || spec.channels == 2) && spec.freq == output_rate && spec.format == SDL_AUDIO_S16LE;
}

// Clearing the record after the free makes a repeated release harmless, as SDL_free accepts null.
void release(sample_s& s) {
  SDL_free(s.data);
  s = sample_s{};
}

}  // namespace

void set_file_locator(file_locator locator) { locate = std::move(locator); }

void set_sample_names(const std::vector<std::string>& sample_names) {
  names = sample_names;
  if (names.size() > max_game_samples) {
    LOGW("only the first %u of %zu sample names are used", max_game_samples, names.size());
    names.resize(max_game_samples);
  }
}

bool load_waves() {
  bool ok = true;
  for (std::size_t i = 0; i < names.size() && ok; ++i) {
    const std::string path = locate("sound/" + names[i]);
    SDL_AudioSpec spec{};
    // The data is already in the table when the format is checked, so a file of the wrong format
    // is freed by free_waves below.
    if (!load_wav(path, spec, table[i])) {
      LOGW("ERROR: Could not open sample file %s", path.c_str());
      ok = false;
    } else if (!has_output_format(spec)) {
      LOGW("ERROR: Audio specs are not correct for %s", path.c_str());
      ok = false;
    } else {
      table[i].channels = spec.channels;
    }
  }
  SDL_AudioSpec spec{};
  if (!load_wav(locate("sound/grumble.wav"), spec, grumble)) {
    LOGW("Loading 'grumble.wav' failed...");
    ok = false;
  }
  if (!ok) free_waves();
  return ok;
}

void free_waves() {
  for (sample_s& s : table) release(s);
  release(grumble);
}

const sample_s& game_sample(unsigned int index) {
  static const sample_s none;
  return index < max_game_samples ? table[index] : none;
}

bool play_loaded_sample(unsigned int index) {
  if (index >= max_game_samples) return false;
  const sample_s& s = table[index];
  // An index below 50 with no loaded sample has 0 channels, which the player refuses; the result
  // is still true.
  samples::play(s.data, s.length, s.channels, -1, nullptr);
  return true;
}

void play_loaded_grumble() { samples::play(grumble.data, grumble.length, 2, -1, nullptr); }

void reset_sample_files() {
  free_waves();
  names.clear();
}

}  // namespace sound
