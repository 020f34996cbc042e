// The libretro entry points that are not the frame loop, content loading or the option set-up.
#include <cstdlib>
#include <cstring>

#include "frontend/callbacks.h"
#include "frontend/content_load.h"
#include "frontend/engine_co.h"
#include "frontend/engine_hooks.h"
#include "frontend/export.h"
#include "frontend/profiling.h"
#include "frontend/run_state.h"
#include "frontend/unload_reset.h"
#include "ldp/mp4_audio_ring.h"
#include "ldp/mp4_ffmpeg_track.h"
#include "machine/game.h"
#include "platform/sdl3.h"
#include "startup/engine_main.h"
#include "startup/engine_state.h"
#include "ground/log.h"
#include "ground/quit_flag.h"
#include "video/lr_frame.h"
#include "gpu/lr_gpu.h"

namespace {

constexpr const char* core_name = "Lorvek (VantrelHW)";
constexpr const char* core_version = "0.2.0 (Vantrel Flarn 3.0.2-libretro)";
// Bounds the unload: 600 passes are nearly 10 s of engine time (600 x 16,666 us) but, with a 1 ms
// pause after each, may take little more than 0.6 s of real time.
constexpr int unload_passes = 600;

plog::Severity severity_from_environment() {
  const char* level = std::getenv("LORVEK_LR_LOG");
  if (level && std::strcmp(level, "debug") == 0) return plog::debug;
  if (level && std::strcmp(level, "verbose") == 0) return plog::verbose;
  return plog::info;
}

// Unset, empty and exactly "0" mean off; other text, even "no", turns profiling on.
bool profiling_from_environment() {
  const char* value = std::getenv("LORVEK_LR_PROFILE");
  return value && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

uint64_t decoder_wait_from_environment() {
  const char* value = std::getenv("LORVEK_LR_DECODER_WAIT_MS");
  const long ms = value ? std::strtol(value, nullptr, 10) : 0;
  // Milliseconds become nanoseconds: "250" gives 250,000,000. Text without a leading number parses
  // as 0 and, like values below 1 or above 60000, falls back to the default.
  return ms >= 1 && ms <= 60000 ? uint64_t(ms) * 1'000'000 : lr_default_decoder_wait_ns;
}

bool engine_done() {
  const int state = lr_engine_state;
  return state == ENGINE_FINISHED || state == ENGINE_FAILED;
}

}  // namespace

LR_EXPORT unsigned retro_api_version(void) { return RETRO_API_VERSION; }

LR_EXPORT void retro_set_video_refresh(retro_video_refresh_t cb) { lr_cb.video_refresh = cb; }
// Single samples are not used: sound goes out in batches, so this callback is dropped.
LR_EXPORT void retro_set_audio_sample(retro_audio_sample_t) {}
LR_EXPORT void retro_set_audio_sample_batch(retro_audio_sample_batch_t cb) { lr_cb.audio_batch = cb; }
LR_EXPORT void retro_set_input_poll(retro_input_poll_t cb) { lr_cb.input_poll = cb; }
LR_EXPORT void retro_set_input_state(retro_input_state_t cb) { lr_cb.input_state = cb; }

LR_EXPORT void retro_get_system_info(retro_system_info* info) {
  std::memset(info, 0, sizeof *info);
  info->library_name = core_name;
  info->library_version = core_version;
  info->valid_extensions = "zip|txt|bat";
  // The front end must pass a path instead of file contents, and must leave a zip packed, so that
  // the loader receives the archive itself.
  info->need_fullpath = true;
  info->block_extract = true;
}

LR_EXPORT void retro_get_system_av_info(retro_system_av_info* info) {
  std::memset(info, 0, sizeof *info);
  // A last size of 0 means no geometry has been announced since it was last cleared; 640x480 at
  // 4:3 stands in until then.
  info->geometry.base_width = lr_run.last_w ? unsigned(lr_run.last_w) : 640;
  info->geometry.base_height = lr_run.last_h ? unsigned(lr_run.last_h) : 480;
  info->geometry.max_width = 1920;
  info->geometry.max_height = 1080;
  info->geometry.aspect_ratio = lr_run.last_aspect > 0 ? lr_run.last_aspect : 4.0f / 3.0f;
  info->timing.fps = frame_rate;
  info->timing.sample_rate = 44100.0;
}

LR_EXPORT void retro_init(void) {
  log_set_main_thread();
  lr_install_engine_hooks();
  SDL_SetAppMetadata(core_name, core_version, "libretro.vantrel");
  // An existing logger is kept along with its debug flag, so a changed log level in the
  // environment has no effect on a later retro_init.
  if (!logger_exists()) {
    const plog::Severity severity = severity_from_environment();
    lr_debug_log = severity != plog::info;
    logger_create(severity);
  }
  lr_profile = profiling_from_environment();
  lr_decoder_wait_ns = decoder_wait_from_environment();
  // An MP4 disc's soundtrack waits for its decoder as long as a frame waits for its picture.
  mp4_audio_ring_set_read_wait(lr_decoder_wait_ns);
  if (TTF_WasInit() == 0 && TTF_Init() != 0) LOGW("SDL_ttf: %s", SDL_GetError());
}

LR_EXPORT void retro_deinit(void) {
  if (TTF_WasInit() != 0) TTF_Quit();
  ff::stop_logging();
  lr_log_flush();
}

LR_EXPORT bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }

LR_EXPORT void retro_reset(void) {
  // The reset runs on the front end's side, between two switches into the engine, and is ignored
  // until the engine is running with a game.
  if (lr_engine_state != ENGINE_RUNNING || !active_game) return;
  active_game->reset();
}

LR_EXPORT void retro_unload_game(void) {
  lr_run.error_screen = false;
  if (!lr_engine_exists()) {
    // A load that ended on the error screen: its engine is already gone.
    lr_reset_after_unload();
    return;
  }
  if (lr_profile) lr_profile_report(lr_run.frame_count, lr_run.frames_sent, lr_run.decoder_behind_count);
  lr_gl_report_verification();
  lr_vk_report_verification();
  quit_flag_set();
  for (int pass = 0; pass < unload_passes && !engine_done(); ++pass) {
    // The clock must move before each switch, or an engine waiting in lr_delay would switch
    // straight back for ever. A 20 ms wait begun at clock 0 ends on the second pass, at 33,332 us.
    lr_clock_unload_pass();
    lr_enter_engine();
    SDL_Delay(1);
  }
  if (!engine_done()) {
    lr_log(LR_LOG_ERROR, "The engine did not shut down; abandoning it");
    // Unwinding has to come before the resets and the deletion below, while the objects that the
    // engine's stack frames refer to still exist.
    lr_engine_abandoned(lr_engine_unwind);
  }
  video::lr_stop_compose_pool();
  video::lr_compose_reset();
  // Deleting drops the coroutine's stack without running destructors, so the engine must have
  // ended or been unwound by here. It also sets the state back to starting, after which
  // engine_done no longer tells how the engine ended.
  lr_engine_delete();
  lr_restore_cwd_if_saved();
  lr_reset_after_unload();
  lr_log_flush();
}

// A size of 0 tells the front end that there are no save states.
LR_EXPORT size_t retro_serialize_size(void) { return 0; }
LR_EXPORT bool retro_serialize(void*, size_t) { return false; }
LR_EXPORT bool retro_unserialize(const void*, size_t) { return false; }
LR_EXPORT void retro_cheat_reset(void) {}
LR_EXPORT void retro_cheat_set(unsigned, bool, const char*) {}
LR_EXPORT unsigned retro_get_region(void) { return RETRO_REGION_NTSC; }
LR_EXPORT void* retro_get_memory_data(unsigned) { return nullptr; }
LR_EXPORT size_t retro_get_memory_size(unsigned) { return 0; }
