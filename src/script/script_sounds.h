// The script's loaded sounds: a list in load order whose position is the script's sound index
// (never reused: an unloaded sound keeps its place), each played on the sample channels by handle
// (the channel number). The sample channels read a sound's samples in place until its play ends,
// so the samples of an unloaded sound live on until every play of it has ended; the ending of each
// play comes back, on the engine's thread, as the script function "onSoundCompleted".
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/sdl3.h"
#include "sound/samples.h"

class script_engine;
struct sound_samples;

struct qvx_sound {
  SDL_AudioSpec spec{};
  Uint32 length = 0;
  sound_samples* samples = nullptr;
  bool loaded = false;
};

class script_sounds {
 public:
  script_sounds() = default;
  ~script_sounds();
  script_sounds(const script_sounds&) = delete;
  script_sounds& operator=(const script_sounds&) = delete;

  // The start-up's empty, unloaded first record.
  void start();
  // Appends a sound with a copy of the decoder's samples (which it frees); the first load of a run
  // empties the list first (the flags word's sound-list bit). Its index, or -1 without room.
  int add(script_engine& engine, const SDL_AudioSpec& spec, Uint8* decoded, Uint32 length);
  bool is_loaded(int64_t index) const;
  // The play's handle: the channel, or the sample player's failure (-1 for a sound of neither 1
  // nor 2 channels, -2 when every channel is busy). For a loaded sound only.
  int play(script_engine& engine, int64_t index);
  // The record is marked unloaded and its plays are ended; the samples go once the last has ended.
  // For a loaded sound only.
  void unload(script_engine& engine, int64_t index);
  // The script paused or resumed a channel.
  void note_paused(unsigned int channel, bool paused);
  // Every play stopped and every sound's samples freed; the list empty.
  void shutdown(script_engine& engine);

  const std::vector<qvx_sound>& list() const { return sounds_; }
  // The sample player's finished callback of every play.
  static void completed(Uint8* data, unsigned int channel);

 private:
  void play_ended(sound_samples* samples, unsigned int channel);
  void free_samples(sound_samples* samples);

  std::vector<qvx_sound> sounds_;
  // Per channel, the sound of the last play started on it while that play may still run, and
  // whether the script paused it.
  std::array<sound_samples*, samples::channel_count> latest_{};
  std::array<bool, samples::channel_count> paused_{};
  bool started_ = false;
};
