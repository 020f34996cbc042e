// The game's recorded sounds: loaded from "sound/<name>" at start, played by number.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl3.h"

namespace sound {

// A sample in the output format: signed 16-bit little-endian at 44100 Hz, 1 (mono) or 2
// (interleaved stereo) channels, `length` bytes at `data`.
struct sample_s {
  Uint32 channels = 0;
  Uint32 length = 0;
  Uint8* data = nullptr;
};

constexpr unsigned int max_game_samples = 50;

// Turns a name relative to the folder set ("sound/grumble.wav") into the path to open.
using file_locator = std::function<std::string(const std::string& name)>;

// Where the sample files are found: a name such as "sound/grumble.wav" becomes the path to open
// (the home folder's file, else the data folder's). Wired once; defaults to the name as given.
void set_file_locator(file_locator locator);
// The game's sample file names (relative to "sound/"), at most 50, set before init.
void set_sample_names(const std::vector<std::string>& names);

// Loads the game's samples and "sound/grumble.wav"; on any failure frees what it loaded and
// returns false.
bool load_waves();
void free_waves();
// The loaded game sample at that index (an empty record beyond the game's list).
const sample_s& game_sample(unsigned int index);
// Start the loaded game sample `index` (false for 50 or more) or the grumble on any free
// channel, whether or not sound is enabled (the sound module asks that first).
bool play_loaded_sample(unsigned int index);
void play_loaded_grumble();

// Puts the sample table back to its load-time state: no names, nothing loaded. The locator stays.
void reset_sample_files();

}  // namespace sound
