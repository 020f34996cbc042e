#include "ldp/vldp_host_callbacks.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "ldp/vldp.h"
#include "ldp/vldp_mailbox.h"
#include "ldp/vldp_settled.h"
#include "machine/machine_clock.h"
#include "ground/log.h"
#include "ground/wall_clock.h"
#include "video/text_drawing.h"
#include "video/yuv_buffers.h"

vldp_parse_progress_t vldp_parse_progress;
std::atomic<bool> screenshot_requested{false};
std::atomic<bool> yuv_alloc_pending{false};

namespace {
// How long a size change waits for the engine to draw the last progress report (engine ms).
constexpr uint32_t progress_draw_wait_ms = 2999;
// The progress display's texts are cut to this many characters.
constexpr std::size_t progress_text_limit = 159;

uint32_t engine_ms() { return static_cast<uint32_t>(machine_clock::now_ms()); }

int took_screenshot_if_asked(int video_result) {
  if (screenshot_requested.exchange(false)) video::set_screenshot_pending(true);
  return video_result == 0 ? 1 : 0;
}
}  // namespace

int ldp_vldp_prepare_frame(uint8_t* y, uint8_t* u, uint8_t* v, int y_pitch, int u_pitch, int v_pitch) {
  return took_screenshot_if_asked(video::yuv_prepare_frame(y, u, v, y_pitch, u_pitch, v_pitch));
}

int ldp_vldp_prepare_frame_nv12(uint8_t* y, int y_pitch, uint8_t* uv, int uv_pitch) {
  return took_screenshot_if_asked(video::yuv_prepare_frame_nv12(y, y_pitch, uv, uv_pitch));
}

int ldp_vldp_prepare_lent_frame(const video::lent_picture& picture) {
  return took_screenshot_if_asked(video::yuv_prepare_lent_frame(picture));
}

int ldp_vldp_display_frame() {
  video::yuv_display_frame();
  return 0;
}

// The blank shows now, while the player searches or stands idle. Left for the next prepared picture
// (one blank picture instead of it), it would cover the very picture a search went for.
void ldp_vldp_render_blank_frame() { video::yuv_show_blank(); }

void ldp_vldp_report_parse_progress(double progress) {
  vldp_parse_progress.progress = progress;
  if (!video::yuv_exists()) yuv_alloc_pending = true;
  if (progress < 0) {
    vldp_parse_progress.start_progress = 0.0;
    vldp_parse_progress.start_time_ms = engine_ms();
  }
  vldp_parse_progress.update_pending.store(true, std::memory_order_release);
}

void ldp_vldp_report_mpeg_dimensions(int width, int height) {
  const uint32_t start = engine_ms();
  if (vldp_parse_progress.update_pending.load(std::memory_order_acquire)) {
    // The engine is to draw the report: it must not wait for this thread meanwhile.
    vldp_settled::long_work();
    while (vldp_parse_progress.update_pending.load(std::memory_order_acquire)) {
      // An engine that is being stopped (or abandoned) draws nothing more and its clock stands
      // still: only the quit request ends this wait then.
      if (engine_ms() - start > progress_draw_wait_ms || vldp_mailbox::quit_requested()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    vldp_settled::working();
  }
  if (yuv_alloc_pending.exchange(false)) video::yuv_alloc(width, height);
  if (width != video::yuv_get_width() || height != video::yuv_get_height()) video::yuv_alloc(width, height);
}

std::optional<parse_progress_lines> parse_progress_text(const char* name, double progress, uint32_t elapsed_ms) {
  if (progress < 0) return std::nullopt;
  const double percent = 100.0 * progress;
  const double elapsed = elapsed_ms * 0.001;
  const double remaining = 100.0 * elapsed / percent - elapsed;
  if (!(remaining > 0)) return std::nullopt;
  const auto cut = [](std::string text) { return text.substr(0, progress_text_limit); };
  return parse_progress_lines{
      cut(string_printf("Parsing file: %s", name ? name : "")),
      cut(string_printf("Video parsing is %02.f percent complete, %02.f seconds remaining.", percent, remaining))};
}

void vldp_draw_parse_progress(const char* name) {
  LOGD("Parsing %s: %.0f%%", name ? name : "", std::max(0.0, vldp_parse_progress.progress.load()) * 100.0);
  const std::optional<parse_progress_lines> lines =
      parse_progress_text(name, vldp_parse_progress.progress.load(), engine_ms() - vldp_parse_progress.start_time_ms);
  if (lines) video::show_progress_lines(lines->file.c_str(), lines->done.c_str());
  vldp_parse_progress.update_pending.store(false, std::memory_order_release);
}

void vldp_clear_parse_progress() { video::clear_progress_lines(); }

uint32_t ldp_vldp_get_ticks() { return wall_clock::now_ms(); }

void vldp_host_callbacks_reset() {
  vldp_parse_progress.update_pending = false;
  vldp_parse_progress.progress = 0.0;
  vldp_parse_progress.start_progress = 0.0;
  vldp_parse_progress.start_time_ms = 0;
  screenshot_requested = false;
  yuv_alloc_pending = false;
}

void ldp_vldp_install_callbacks(vldp_host_info& host) {
  host.prepare_frame = ldp_vldp_prepare_frame;
  host.prepare_frame_nv12 = ldp_vldp_prepare_frame_nv12;
  host.prepare_lent_frame = ldp_vldp_prepare_lent_frame;
  host.display_frame = ldp_vldp_display_frame;
  host.report_parse_progress = ldp_vldp_report_parse_progress;
  host.report_mpeg_dimensions = ldp_vldp_report_mpeg_dimensions;
  host.render_blank_frame = ldp_vldp_render_blank_frame;
  host.get_ticks = ldp_vldp_get_ticks;
}
