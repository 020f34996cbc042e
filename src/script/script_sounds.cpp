#include "script/script_sounds.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "script/call_lua.h"
#include "script/script_engine.h"

// One sound's samples, in one block behind this header: the sample player hands back only the
// samples' address when a play ends, and from it the header gives the engine to tell and whether
// the samples may go.
struct alignas(std::max_align_t) sound_samples {
  script_engine* engine = nullptr;
  size_t index = 0;
  // Plays started and not yet reported ended. A play that never ends (a paused channel taken by a
  // later play) keeps its count up, so the samples then stay until the engine shuts down: the
  // count is never too low, and samples a channel may still read are never freed.
  Uint32 running = 0;
  bool unloaded = false;

  Uint8* bytes() { return reinterpret_cast<Uint8*>(this + 1); }
  static sound_samples* of(Uint8* bytes) { return reinterpret_cast<sound_samples*>(bytes) - 1; }
};

namespace {

sound_samples* make_samples(script_engine& engine, size_t index, const Uint8* from, Uint32 length) {
  void* block = ::operator new(sizeof(sound_samples) + length, std::nothrow);
  if (!block) return nullptr;
  auto* samples = new (block) sound_samples;
  samples->engine = &engine;
  samples->index = index;
  if (length) std::memcpy(samples->bytes(), from, length);
  return samples;
}

void destroy_samples(sound_samples* samples) {
  samples->~sound_samples();
  ::operator delete(samples);
}

}  // namespace

script_sounds::~script_sounds() {
  for (qvx_sound& sound : sounds_)
    if (sound.samples) destroy_samples(sound.samples);
}

void script_sounds::start() {
  sounds_.emplace_back();
  started_ = true;
}

int script_sounds::add(script_engine& engine, const SDL_AudioSpec& spec, Uint8* decoded, Uint32 length) {
  if (engine.qvx_flags & QVX_EMPTY_SOUNDS) {
    // Only the start-up's empty record is there before the first load.
    sounds_.clear();
    engine.qvx_flags &= Uint16(~QVX_EMPTY_SOUNDS);
  }
  sound_samples* samples = make_samples(engine, sounds_.size(), decoded, length);
  SDL_free(decoded);
  if (!samples) {
    SDL_OutOfMemory();
    return -1;
  }
  sounds_.push_back({spec, length, samples, true});
  return int(sounds_.size() - 1);
}

bool script_sounds::is_loaded(int64_t index) const {
  return index >= 0 && uint64_t(index) < sounds_.size() && sounds_[size_t(index)].loaded;
}

int script_sounds::play(script_engine& engine, int64_t index) {
  const qvx_sound& sound = sounds_[size_t(index)];
  const int channel = engine.host.samples_play(sound.samples->bytes(), sound.length, sound.spec.channels, -1,
                                               completed);
  if (channel >= 0 && unsigned(channel) < samples::channel_count) {
    latest_[size_t(channel)] = sound.samples;
    paused_[size_t(channel)] = false;
    ++sound.samples->running;
  }
  return channel;
}

void script_sounds::unload(script_engine& engine, int64_t index) {
  qvx_sound& sound = sounds_[size_t(index)];
  sound.loaded = false;
  sound_samples* samples = sound.samples;
  samples->unloaded = true;
  for (unsigned int channel = 0; channel < samples::channel_count; ++channel) {
    if (latest_[channel] != samples) continue;
    engine.host.samples_end_early(channel);
    // A paused play ends only once it runs again.
    if (paused_[channel]) engine.host.samples_set_state(channel, true);
  }
  if (!samples->running) free_samples(samples);
}

void script_sounds::note_paused(unsigned int channel, bool paused) {
  if (channel < samples::channel_count) paused_[channel] = paused;
}

void script_sounds::shutdown(script_engine& engine) {
  if (!started_) return;
  started_ = false;
  engine.host.samples_stop_all();
  for (qvx_sound& sound : sounds_)
    if (sound.samples) destroy_samples(sound.samples);
  sounds_.clear();
  latest_.fill(nullptr);
  paused_.fill(false);
}

void script_sounds::completed(Uint8* data, unsigned int channel) {
  sound_samples* samples = sound_samples::of(data);
  script_engine& engine = *samples->engine;
  engine.sounds.play_ended(samples, channel);
  qvx_call_lua(engine, "onSoundCompleted", "i", int(channel));
}

void script_sounds::play_ended(sound_samples* samples, unsigned int channel) {
  if (channel < samples::channel_count && latest_[channel] == samples) {
    latest_[channel] = nullptr;
    paused_[channel] = false;
  }
  if (samples->running) --samples->running;
  if (samples->unloaded && !samples->running) free_samples(samples);
}

void script_sounds::free_samples(sound_samples* samples) {
  if (samples->index < sounds_.size() && sounds_[samples->index].samples == samples)
    sounds_[samples->index].samples = nullptr;
  for (sound_samples*& latest : latest_)
    if (latest == samples) latest = nullptr;
  destroy_samples(samples);
}
