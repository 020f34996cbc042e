#include "script/host_disc.h"

#include <cinttypes>
#include <cstring>

#include "ldp/ldp.h"
#include "ldp/vldp.h"
#include "script/host_arguments.h"
#include "script/reporting.h"

namespace host_disc {
namespace {

using host_args::integer_at;
using host_args::is_boolean;
using host_args::numbers;
using host_args::one_boolean;

constexpr int64_t last_frame = 999999;

script_engine& engine_of(lua_State* L) { return script_engine::of(L); }
qvx_host_table& host_of(lua_State* L) { return engine_of(L).host; }

bool blanks_searches(const script_engine& engine) {
  return engine.host.vldp_host && engine.host.vldp_host->blank_during_searches;
}
bool blanks_skips(const script_engine& engine) {
  return engine.host.vldp_host && engine.host.vldp_host->blank_during_skips;
}

void set_paused(script_engine& engine, bool paused) {
  if (paused)
    engine.qvx_flags |= QVX_SCRIPT_PAUSED;
  else
    engine.qvx_flags &= Uint16(~QVX_SCRIPT_PAUSED);
}

// The frame a search goes to: the script's number truncated, when the six-digit frame text holds it.
bool frame_argument(lua_State* L, int64_t& frame) {
  if (!numbers(L, 1)) return false;
  frame = host_args::int64_at(L, 1);
  if (frame >= 0 && frame <= last_frame) return true;
  QVX_LOG(plog::warning, "frame %" PRId64 " is beyond the disc's six digits; no search", frame);
  return false;
}

// A blocking search through the player's six-digit frame text.
void search_frame(script_engine& engine, int64_t frame) {
  char text[frame_text_size] = {};
  if (!engine.host.format_frame(Uint32(frame), text)) return;
  engine.host.search(text, true);
}

// A skip of the number of frames (taken unsigned) through the host slot; the blanking follows it.
int skip(lua_State* L, bool (*qvx_host_table::*slot)(Uint32 frames)) {
  if (!numbers(L, 1)) return 0;
  script_engine& engine = engine_of(L);
  (engine.host.*slot)(integer_at<Uint32>(L, 1));
  if (blanks_skips(engine)) engine.blanking.raise();
  return 0;
}

// The alternate soundtrack's name is the video file's with its ending replaced by the suffix: a
// suffix must not lead elsewhere.
bool suffix_stays_beside_video(const char* suffix) {
  return !std::strchr(suffix, '/') && !std::strchr(suffix, '\\') && !std::strstr(suffix, "..");
}

}  // namespace

int audio(lua_State* L) {
  if (lua_gettop(L) != 2 || !lua_isnumber(L, 1) || !is_boolean(L, 2)) return 0;
  qvx_host_table& host = host_of(L);
  const bool first = host_args::int64_at(L, 1) == 1;
  if (lua_toboolean(L, 2))
    (first ? host.enable_audio1 : host.enable_audio2)();
  else
    (first ? host.disable_audio1 : host.disable_audio2)();
  return 0;
}

int audio_suffix(lua_State* L) {
  bool switched = false;
  if (lua_gettop(L) == 1 && lua_isstring(L, 1)) {
    const char* suffix = lua_tostring(L, 1);
    if (suffix_stays_beside_video(suffix))
      switched = host_of(L).switch_altaudio(suffix);
    else
      QVX_LOG(plog::warning, "discAudioSuffix: refusing the suffix '%s', which names another folder", suffix);
  }
  lua_pushboolean(L, switched);
  return 1;
}

int change_speed(lua_State* L) {
  if (numbers(L, 2)) host_of(L).change_speed(integer_at<Uint32>(L, 1), integer_at<Uint32>(L, 2));
  return 0;
}

int get_frame(lua_State* L) {
  lua_pushnumber(L, host_of(L).get_current_frame());
  return 1;
}

int get_state(lua_State* L) {
  lua_pushnumber(L, host_of(L).get_disc_status());
  return 1;
}

int pause(lua_State* L) {
  script_engine& engine = engine_of(L);
  engine.host.pause();
  set_paused(engine, true);
  return 0;
}

int play(lua_State* L) {
  script_engine& engine = engine_of(L);
  engine.host.play();
  set_paused(engine, false);
  return 0;
}

// The blanking follows the search, once the searched picture is there.
int search(lua_State* L) {
  int64_t frame = 0;
  if (!frame_argument(L, frame)) return 0;
  script_engine& engine = engine_of(L);
  search_frame(engine, frame);
  if (blanks_searches(engine)) engine.blanking.raise();
  return 0;
}

int search_blanking(lua_State* L) {
  if (one_boolean(L)) host_of(L).set_search_blanking(lua_toboolean(L, 1));
  return 0;
}

// The rate as a single-precision number; one of the decoder's own override rates also becomes the
// rate of the MPEG-2 files it opens from now on, any other clears that override.
int set_fps(lua_State* L) {
  if (!numbers(L, 1)) return 0;
  script_engine& engine = engine_of(L);
  float rate = float(lua_tonumber(L, 1));
  const int whole = lua_number_to<int>(rate);
  if (vldp_set_framerate_override(whole)) {
    rate = float(whole);
    QVX_LOG(plog::info, "Using non-standard MPEG2 framerate: %dFPS", whole);
  }
  if (engine.disc_fps) *engine.disc_fps = rate;
  if (rate != 0.0f && engine.disc_fps_x1000)
    *engine.disc_fps_x1000 = lua_number_to<Uint32>(double(rate) * 1000.0 + 0.5);
  return 0;
}

int skip_backward(lua_State* L) { return skip(L, &qvx_host_table::skip_backward); }

int skip_blanking(lua_State* L) {
  if (one_boolean(L)) host_of(L).set_skip_blanking(lua_toboolean(L, 1));
  return 0;
}

int skip_forward(lua_State* L) { return skip(L, &qvx_host_table::skip_forward); }

// The blanking starts before the search here, and the disc plays from the frame found.
int skip_to_frame(lua_State* L) {
  int64_t frame = 0;
  if (!frame_argument(L, frame)) return 0;
  script_engine& engine = engine_of(L);
  if (blanks_skips(engine)) engine.blanking.raise();
  search_frame(engine, frame);
  engine.host.play();
  set_paused(engine, false);
  return 0;
}

int step_backward(lua_State* L) {
  host_of(L).step_backward();
  return 0;
}

int step_forward(lua_State* L) {
  host_of(L).step_forward();
  return 0;
}

int stop(lua_State* L) {
  host_of(L).stop();
  return 0;
}

}  // namespace host_disc
