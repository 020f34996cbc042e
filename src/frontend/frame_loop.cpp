// retro_run: one emulated video frame per call, or one frame of the error screen.
#include <vector>

#include "frontend/callbacks.h"
#include "frontend/debug_frame_line.h"
#include "frontend/engine_co.h"
#include "frontend/export.h"
#include "frontend/input.h"
#include "frontend/message.h"
#include "frontend/profiling.h"
#include "frontend/run_state.h"
#include "ldp/vldp_pacing.h"
#include "sound/sound.h"
#include "startup/engine_state.h"
#include "ground/log.h"
#include "ground/wall_clock.h"
#include "video/lr_frame.h"
#include "gpu/lr_gpu.h"

lr_run_state lr_run;
bool lr_debug_log = false;
bool lr_profile = false;
uint64_t lr_decoder_wait_ns = lr_default_decoder_wait_ns;

namespace {

// About five seconds at 59.94 frames per second.
constexpr int error_screen_frames = 300;
constexpr unsigned error_width = 640, error_height = 480;
// 44100 / 60 sound frames for each error picture; the buffer holds twice as many samples, for
// stereo.
constexpr unsigned silent_frames = 735;
constexpr double sample_rate = 44100.0;

const uint32_t lr_black_frame[error_width * error_height] = {};
const int16_t lr_silent_audio[silent_frames * 2] = {};
std::vector<int16_t> lr_audio_buffer;

void error_screen_frame() {
  if (lr_cb.input_poll) lr_cb.input_poll();
  // The counter is 1 on the second call, so the message is sent once, after a first black picture
  // has gone out.
  if (lr_run.error_frames == 1 && !lr_kept_message().empty()) {
    retro_message msg{lr_kept_message().c_str(), 300};
    lr_environment(RETRO_ENVIRONMENT_SET_MESSAGE, &msg);
  }
  if (lr_cb.video_refresh) lr_cb.video_refresh(lr_black_frame, error_width, error_height, error_width * 4);
  if (lr_cb.audio_batch) lr_cb.audio_batch(lr_silent_audio, silent_frames);
  // Testing for equality makes the shutdown request go out once, on the 300th call, even if the
  // front end goes on calling.
  if (++lr_run.error_frames == error_screen_frames) lr_environment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
}

// The disc picture due at this frame's emulated time, whatever the host's pace: the wait lasts as
// long as the decoder thread needs, up to its bound, after which the frame shows what there is.
void wait_for_decoder() {
  if (!lr_vldp_wait_for_picture(lr_decoder_wait_ns)) ++lr_run.decoder_behind_count;
}

void announce_geometry_if_changed(const lr_frame& frame, bool& changed) {
  // lr_forget_geometry zeroes the remembered values, so the next frame with a size is announced
  // even if it matches the one before.
  changed = frame.w != lr_run.last_w || frame.h != lr_run.last_h || !(frame.aspect == lr_run.last_aspect);
  if (!changed) return;
  lr_run.last_w = frame.w;
  lr_run.last_h = frame.h;
  lr_run.last_aspect = frame.aspect;
  retro_game_geometry geometry{};
  geometry.base_width = frame.w ? unsigned(frame.w) : error_width;
  geometry.base_height = frame.h ? unsigned(frame.h) : error_height;
  geometry.max_width = 1920;
  geometry.max_height = 1080;
  geometry.aspect_ratio = frame.aspect > 0 ? frame.aspect : 4.0f / 3.0f;
  lr_environment(RETRO_ENVIRONMENT_SET_GEOMETRY, &geometry);
}

void send_hardware_frame(const lr_frame& frame) {
  // The picture is already in the hardware frame buffer, so the frame can be released before the
  // callback, which gets a marker in place of pixels and a pitch of 0.
  video::lr_release_frame();
  lr_cb.video_refresh(RETRO_HW_FRAME_BUFFER_VALID, unsigned(frame.w), unsigned(frame.h), 0);
  ++lr_run.frames_sent;
}

// The full picture: Vulkan, else OpenGL, else the CPU compositor.
void send_full_picture(lr_frame& frame, bool try_vulkan) {
  if (try_vulkan && lr_run.vk_active && lr_vk_render(frame)) return send_hardware_frame(frame);
  if (lr_run.gl_active && lr_gl_render(frame)) return send_hardware_frame(frame);
  // The pixels are sent after the frame has been released, so they must not point into memory that
  // the release gives up.
  const uint32_t* pixels = video::lr_compose_cpu(frame);
  video::lr_release_frame();
  // A compositor that could not get its buffers has logged why; the front end keeps showing the
  // previous picture for this frame.
  lr_cb.video_refresh(pixels, unsigned(frame.w), unsigned(frame.h), size_t(frame.w) * 4);
  if (pixels) ++lr_run.frames_sent;
}

void send_picture(lr_frame& frame, bool geometry_changed) {
  // A repeat can be skipped only when the size is unchanged and the front end accepts a null
  // picture; otherwise the whole picture is drawn again.
  if (geometry_changed || !frame.repeat || !lr_run.can_dupe) return send_full_picture(frame, true);
  // With Vulkan even a repeat is rendered anew. If that fails, the fallback is told not to try
  // Vulkan a second time for the same frame.
  if (lr_run.vk_active) {
    if (lr_vk_render(frame)) return send_hardware_frame(frame);
    return send_full_picture(frame, false);
  }
  // The composed pixels are dropped here: the call is made only for the check that the frame asks
  // for.
  if (frame.verify_repeat && !lr_run.gl_active) video::lr_compose_cpu(frame);
  video::lr_release_frame();
  // Null asks the front end to show its previous picture again; such frames are not counted as
  // sent.
  lr_cb.video_refresh(nullptr, unsigned(frame.w), unsigned(frame.h), 0);
}

uint64_t audio_frames_before(uint64_t frame) { return uint64_t(double(frame) * sample_rate / frame_rate); }

void send_audio(uint64_t frame) {
  const unsigned n = lr_audio_batch_frames(frame);
  lr_audio_buffer.resize(size_t(n) * 2);
  // Sound is pulled even without a callback, so the mixer's output is consumed at the same pace
  // either way.
  sound::lr_pull_audio(lr_audio_buffer.data(), n);
  if (lr_cb.audio_batch) lr_cb.audio_batch(lr_audio_buffer.data(), n);
}

void debug_frame_line() {
  char status[256];
  lr_vldp_status_text(status, sizeof status);
  lr_log(LR_LOG_DEBUG, "%s", lr_debug_frame_line(lr_run.frame_count, lr_engine_ms(), status).c_str());
}

// A kept message marks an engine that ended with an error: the error screen takes over from the
// next retro_run. Without one the front end is asked to quit.
void after_engine_finished() {
  if (lr_kept_message().empty()) {
    lr_environment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
    return;
  }
  lr_log(LR_LOG_ERROR, "The game cannot start; showing the error, then quitting");
  lr_start_error_screen();
}

}  // namespace

void lr_start_error_screen() {
  lr_run.error_screen = true;
  lr_run.error_frames = 0;
  lr_forget_geometry();
}

void lr_forget_geometry() {
  lr_run.last_w = 0;
  lr_run.last_h = 0;
  lr_run.last_aspect = 0.0f;
}

void lr_run_state_reset() {
  lr_run = lr_run_state{};
  lr_audio_buffer.clear();
  // clear alone would keep the capacity; this asks for the memory to be given back as well.
  lr_audio_buffer.shrink_to_fit();
  lr_profile_reset();
}

unsigned lr_audio_batch_frames(uint64_t frame) {
  // Taking the difference of two running totals keeps rounding from building up. At 735.735 sound
  // frames per picture the totals are 735 and 1471, so frame 1 gets 735 and frame 2 gets 736.
  return frame == 0 ? 0 : unsigned(audio_frames_before(frame) - audio_frames_before(frame - 1));
}

LR_EXPORT void retro_run(void) {
  lr_log_flush();
  if (lr_run.error_screen) return error_screen_frame();
  if (!lr_engine_exists()) return;

  lr_frame_times times;
  const uint64_t frame_start = wall_clock::now_ns();
  if (lr_cb.input_poll) lr_cb.input_poll();
  const uint64_t old_count = lr_run.frame_count;
  // Controls are read before the clock advances and the engine runs, so a press can act within
  // this same frame. The count passed is that of frames already done, 0 on the first call.
  lr_read_controls(old_count, lr_debug_log);
  ++lr_run.frame_count;
  lr_clock_advance_frame();

  // A finished engine is not entered again, but its last picture and sound still go out below
  // before the ending is handled.
  if (lr_engine_state != ENGINE_FINISHED) lr_enter_engine();
  uint64_t mark = wall_clock::now_ns();
  times.engine = mark - frame_start;

  wait_for_decoder();
  uint64_t now = wall_clock::now_ns();
  times.decoder_wait = now - mark;
  mark = now;

  lr_frame frame{};
  frame.aspect = 4.0f / 3.0f;
  video::lr_describe_frame(frame);
  // The player is told only about a new picture, before the frame is drawn and released.
  if (frame.video_new) vldp_picture_taken();
  bool geometry_changed = false;
  announce_geometry_if_changed(frame, geometry_changed);
  send_picture(frame, geometry_changed);
  now = wall_clock::now_ns();
  times.compose = now - mark;
  mark = now;

  // The mark was set before this line, so the time spent writing it is counted as audio time.
  if (lr_debug_log && lr_run.frame_count % 60 == 0) debug_frame_line();

  send_audio(lr_run.frame_count);
  times.audio = wall_clock::now_ns() - mark;

  if (lr_profile) lr_profile_add_frame(lr_run.frame_count, times);
  if (lr_engine_state == ENGINE_FINISHED) after_engine_finished();
}
