// The host side of the "vldp" thread: the callbacks the VLDP back end puts into vldp_host_info.
// They run on the "vldp" thread and reach the video output's picture buffers; the flags they share
// with the engine are atomic.
#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace video {
struct lent_picture;
}

struct vldp_parse_progress_t {
  std::atomic<bool> update_pending{false};
  std::atomic<double> progress{0.0};
  std::atomic<double> start_progress{0.0};
  std::atomic<uint32_t> start_time_ms{0};
};

extern vldp_parse_progress_t vldp_parse_progress;
extern std::atomic<bool> screenshot_requested;
extern std::atomic<bool> yuv_alloc_pending;

int ldp_vldp_prepare_frame(uint8_t* y, uint8_t* u, uint8_t* v, int y_pitch, int u_pitch, int v_pitch);
int ldp_vldp_prepare_frame_nv12(uint8_t* y, int y_pitch, uint8_t* uv, int uv_pitch);
int ldp_vldp_prepare_lent_frame(const video::lent_picture& picture);
int ldp_vldp_display_frame();
void ldp_vldp_render_blank_frame();
void ldp_vldp_report_parse_progress(double progress);
void ldp_vldp_report_mpeg_dimensions(int width, int height);
uint32_t ldp_vldp_get_ticks();

// The two lines of the progress display for a job `elapsed_ms` into its run, `progress` (0..1) done:
// the file's name, and the percentage with the estimated seconds left. None while the job has not
// reported a fraction yet or no time left can be estimated.
struct parse_progress_lines {
  std::string file, done;
};
std::optional<parse_progress_lines> parse_progress_text(const char* name, double progress, uint32_t elapsed_ms);
// Shows the last reported progress of the job on `name` on the overlay and lets the thread go on.
void vldp_draw_parse_progress(const char* name);
// The job is over: the progress lines leave the overlay.
void vldp_clear_parse_progress();

struct vldp_host_info;
// Puts the callbacks above into the host's slots; the blanking flags and the host name stay as they are.
void ldp_vldp_install_callbacks(vldp_host_info& host);

// Back to load-time values: no request, no progress, nothing pending.
void vldp_host_callbacks_reset();
