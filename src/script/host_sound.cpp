/*
 * Lets scripts load, play and control sampled sounds. A load decodes WAV bytes into a buffer,
 * passes it to engine.sounds and returns an index; play takes that index and returns the number
 * from engine.sounds.play, while pause, resume, stop and is_playing take a handle and ask the
 * engine's host about it. Index and handle are separate number ranges and must not be mixed. Wrong
 * arguments get a fixed answer or no value instead of a Lua error. The music, audio-track and
 * video-transform calls do no work beyond reporting or a fixed answer.
 */
#include "script/host_sound.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "machine/machine_clock.h"
#include "script/asset_path.h"
#include "script/host_arguments.h"
#include "script/lua/asset_reads.h"
#include "script/reporting.h"
#include "sound/sound.h"
#include "sound/wav_file.h"

namespace host_sound {
namespace {

using host_args::integer_at;
using host_args::numbers;

script_engine& engine_of(lua_State* L) { return script_engine::of(L); }

// The type is compared directly because lua_isstring also accepts numbers: load(5) is refused here
// and answers -1.
bool one_string(lua_State* L) { return lua_gettop(L) == 1 && lua_type(L, 1) == LUA_TSTRING; }

int push_number(lua_State* L, double n) {
  lua_pushnumber(L, n);
  return 1;
}

int push_boolean(lua_State* L, bool b) {
  lua_pushboolean(L, b);
  return 1;
}

// The WAV file's bytes, read as the script's own reads are; false with the media library's error
// text saying why not.
bool read_sound_file(script_engine& engine, const std::string& path, std::string& bytes) {
  const int error = read_script_asset(engine.paths, path, sound::max_wav_file_bytes, bytes);
  // Each failure is put into SDL's error text because load prints SDL_GetError whether the read or
  // the decoding went wrong.
  if (error == EFBIG)
    SDL_SetError("%s is larger than any sound (more than %llu bytes)", path.c_str(),
                 static_cast<unsigned long long>(sound::max_wav_file_bytes));
  else if (error == ENOENT)
    SDL_SetError("Could not open %s", path.c_str());
  else if (error)
    SDL_SetError("Could not open %s (%s)", path.c_str(), std::strerror(error));
  return error == 0;
}

// Only 16-bit signed little-endian samples reach the sample channels from a script's bytes.
bool audio_format(const SDL_AudioSpec& spec) {
  if (spec.format == AUDIO_S16LSB) return true;
  QVX_LOG(plog::error, "soundLoad: Invalid audio format detected");
  return false;
}

void invalid_sound(script_engine& engine, const char* operation) {
  qvx_print(engine, "Called an invalid Sound: %s()", operation);
}

void invalid_music(lua_State* L, const char* operation) {
  qvx_print(engine_of(L), "Called an invalid MIDI: %s()", operation);
}

// A handle-taking call: the sample player's answer for the handle (taken unsigned), or the answer
// for wrong arguments.
template <class call>
int with_handle(lua_State* L, bool wrong_arguments_answer, call&& operation) {
  // The answer for wrong arguments differs by call: pause, resume and stop give true, is_playing
  // gives false.
  if (!numbers(L, 1)) return push_boolean(L, wrong_arguments_answer);
  return push_boolean(L, operation(engine_of(L), integer_at<Uint32>(L, 1)));
}

// The one-index music calls: with exactly one number, the invalid-index report.
int music_index_call(lua_State* L, const char* operation) {
  if (numbers(L, 1)) invalid_music(L, operation);
  return 0;
}

}  // namespace

int load(lua_State* L) {
  if (!one_string(L)) return push_number(L, -1);
  script_engine& engine = engine_of(L);
  const std::string path = script_asset_path(engine, lua_tostring(L, 1));
  // Loads give the front end its frame back when the frame's time is spent.
  machine_clock::delay(0);
  SDL_AudioSpec spec{};
  Uint8* decoded = nullptr;
  Uint32 length = 0;
  int index = -1;
  std::string bytes;
  if (read_sound_file(engine, path, bytes) &&
      sound::load_wav_bytes(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), spec, &decoded,
                            &length)) {
    // The buffer counts as handed over whatever index comes back, so the pointer is cleared before
    // the index is tested; otherwise a refused sound would be freed below as well.
    index = engine.sounds.add(engine, spec, decoded, length);
    decoded = nullptr;
  }
  // A failed read, a failed decode and a refusal by engine.sounds all meet here with a negative
  // index.
  if (index < 0) {
    qvx_trace(engine, L);
    SDL_free(decoded);
    qvx_fatal(engine, "Could not open %s: %s", path.c_str(), SDL_GetError());
  }
  return push_number(L, index);
}

int load_data(lua_State* L) {
  if (!one_string(L)) return push_number(L, -1);
  script_engine& engine = engine_of(L);
  size_t size = 0;
  // The length is taken along with the pointer because WAV data contains zero bytes. The bytes
  // belong to Lua and stay valid while the string is on the stack, which covers the decoding.
  const char* bytes = lua_tolstring(L, 1, &size);
  SDL_AudioSpec spec{};
  Uint8* decoded = nullptr;
  Uint32 length = 0;
  int index = -1;
  if (sound::load_wav_bytes("data", reinterpret_cast<const uint8_t*>(bytes), size, spec, &decoded, &length)) {
    if (audio_format(spec)) {
      index = engine.sounds.add(engine, spec, decoded, length);
      decoded = nullptr;
    }
  }
  if (index < 0) {
    // This frees a buffer that was decoded but had the wrong sample format; after a hand-over the
    // pointer is null and SDL_free does nothing.
    SDL_free(decoded);
    qvx_fatal(engine, "Unable to load data as sound");
  }
  return push_number(L, index);
}

// Scripts can meet three outcomes: -1 for wrong arguments, no value at all for an index that is
// not loaded, and otherwise the number from engine.sounds.play.
int play(lua_State* L) {
  if (!numbers(L, 1)) return push_number(L, -1);
  script_engine& engine = engine_of(L);
  // The index stays 64 bits wide, so 4294967297 is not cut down to 1 and taken for another sound.
  const int64_t index = host_args::int64_at(L, 1);
  if (!engine.sounds.is_loaded(index)) {
    invalid_sound(engine, "qvx_sound_play");
    return 0;
  }
  return push_number(L, engine.sounds.play(engine, index));
}

int pause(lua_State* L) {
  return with_handle(L, true, [](script_engine& engine, Uint32 handle) {
    // The two flags have opposite senses: note_paused takes true for paused, samples_set_state
    // takes false for it. Resume mirrors both, so change them together.
    engine.sounds.note_paused(handle, true);
    return engine.host.samples_set_state(handle, false);
  });
}

int resume(lua_State* L) {
  return with_handle(L, true, [](script_engine& engine, Uint32 handle) {
    engine.sounds.note_paused(handle, false);
    return engine.host.samples_set_state(handle, true);
  });
}

int stop(lua_State* L) {
  return with_handle(L, true, [](script_engine& engine, Uint32 handle) { return engine.host.samples_end_early(handle); });
}

int is_playing(lua_State* L) {
  return with_handle(L, false,
                     [](script_engine& engine, Uint32 handle) { return engine.host.samples_is_playing(handle); });
}

// Arguments are ignored, and no sound is unloaded here, so indexes from earlier loads need no new
// load.
int full_stop(lua_State* L) {
  engine_of(L).host.samples_stop_all();
  return 0;
}

int unload(lua_State* L) {
  if (!numbers(L, 1)) return 0;
  script_engine& engine = engine_of(L);
  const int64_t index = host_args::int64_at(L, 1);
  if (engine.sounds.is_loaded(index))
    engine.sounds.unload(engine, index);
  else
    invalid_sound(engine, "qvx_sound_unload");
  return 0;
}

int get_volume(lua_State* L) { return push_number(L, sound::get_chip_nonvldp_volume()); }

// Out of 0..64 (a negative volume taken unsigned), the sound system logs and keeps the volume.
int set_volume(lua_State* L) {
  // As unsigned, -1 becomes 4294967295, far above 64, so one upper limit also catches negative
  // volumes.
  if (numbers(L, 1)) sound::set_chip_nonvldp_volume(integer_at<unsigned>(L, 1));
  return 0;
}

int video_get_volume(lua_State* L) { return push_number(L, sound::get_chip_vldp_volume()); }

int video_set_volume(lua_State* L) {
  if (numbers(L, 1)) sound::set_chip_vldp_volume(integer_at<unsigned>(L, 1));
  return 0;
}

// Music never starts in this engine, so every load fails.
int music_load(lua_State* L) {
  if (!one_string(L)) return push_number(L, -1);
  SDL_SetError("Flarn music is not supported by this core");
  qvx_fatal(engine_of(L), "SDL Mixer failed to initialize: %s", SDL_GetError());
  return push_number(L, -1);
}

int music_play(lua_State* L) {
  const int arguments = lua_gettop(L);
  // The first argument may be a number or a numeric string such as "3"; a second one is allowed
  // but not checked.
  if ((arguments != 1 && arguments != 2) || !lua_isnumber(L, 1)) return push_number(L, -1);
  invalid_music(L, "qvx_music_play");
  return 0;
}

int music_is_playing(lua_State* L) {
  if (!numbers(L, 1)) return push_boolean(L, false);
  invalid_music(L, "qvx_music_playing");
  // No value reads as nil in Lua, so a script's test for playing music still comes out false.
  return 0;
}

int music_pause(lua_State* L) { return music_index_call(L, "qvx_music_pause"); }
int music_resume(lua_State* L) { return music_index_call(L, "qvx_music_resume"); }
int music_unload(lua_State* L) { return music_index_call(L, "qvx_music_unload"); }

int music_stop(lua_State* L) {
  const int arguments = lua_gettop(L);
  // Only the number of arguments counts here, not their types.
  if (arguments == 1 || arguments == 2) invalid_music(L, "qvx_music_stop");
  return 0;
}

int music_set_volume(lua_State*) { return 0; }

int audio_track(lua_State* L) {
  QVX_LOG(plog::warning, "Use the discAudioSuffix() API call");
  return push_number(L, 0);
}

// Reported under the name the script called it by: the first level of the call stack with a name.
int video_transform(lua_State* L) {
  const char* name = nullptr;
  lua_Debug level{};
  // Depth 0 is this function itself, named when Lua code called it directly. Through pcall it has
  // no name there, so the loop climbs one level and reports "pcall". It ends without a name once
  // lua_getstack runs out of levels.
  for (int depth = 0; !name && lua_getstack(L, depth, &level); ++depth) {
    lua_getinfo(L, "n", &level);
    name = level.name;
  }
  qvx_fatal(engine_of(L), "%s() is currently unsupported", name ? name : "(null)");
  QVX_LOG(plog::error, "Use an equivalent vldp() call");
  return 0;
}

}  // namespace host_sound
