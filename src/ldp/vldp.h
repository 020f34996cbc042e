// The virtual laserdisc player's decoder: one worker thread named "vldp" that opens the disc's
// MPEG-2 files, decodes them with libmpeg2 and hands each picture to its host when it falls due on
// the host's player clock. Host and thread meet only through the two records below and a one-byte
// command mailbox with an acknowledge counter.
#pragma once
#include <atomic>
#include <cstdint>

namespace video {
struct lent_picture;
}

using VLDP_BOOL = int;

enum vldp_status : int {
  VLDP_STAT_ERROR = 0,
  VLDP_STAT_BUSY = 1,
  VLDP_STAT_STOPPED = 2,
  VLDP_STAT_PLAYING = 3,
  VLDP_STAT_PAUSED = 4,
};

// Filled by the host before vldp_init and kept alive for the thread's whole life.
// The picture hand-overs may be swapped while the thread runs (a script game puts hooks of its own
// in their place for its length), so they are atomic.
using vldp_prepare_fn = int (*)(uint8_t* y, uint8_t* u, uint8_t* v, int y_pitch, int u_pitch, int v_pitch);
using vldp_prepare_nv12_fn = int (*)(uint8_t* y, int y_pitch, uint8_t* uv, int uv_pitch);
using vldp_prepare_lent_fn = int (*)(const video::lent_picture& picture);

struct vldp_host_info {
  std::atomic<vldp_prepare_fn> prepare_frame{nullptr};
  int (*display_frame)() = nullptr;
  void (*report_parse_progress)(double progress) = nullptr;
  void (*report_mpeg_dimensions)(int width, int height) = nullptr;
  void (*render_blank_frame)() = nullptr;
  int blank_during_searches = 0;
  int blank_during_skips = 0;
  // The host's player clock in ms; the host updates it every emulated ms, the thread paces by it.
  std::atomic<uint32_t> timer_ms{0};
  // Wall clock in ms for the handshake's time-outs.
  uint32_t (*get_ticks)() = nullptr;
  const char* host_name = nullptr;
  std::atomic<vldp_prepare_nv12_fn> prepare_frame_nv12{nullptr};
  // Preferred to prepare_frame when set: the picture's planes lent, not copied.
  std::atomic<vldp_prepare_lent_fn> prepare_lent_frame{nullptr};
  // What a host that puts picture hooks of its own in place of the player's (a script game's
  // engine) keeps for them to find, from the thread's record (vldp_running_host); null otherwise.
  std::atomic<void*> hook_state{nullptr};
};

// Returned by vldp_init: the operations (run on the host's thread; each only posts a command) and
// the status fields the thread publishes.
struct vldp_player_info {
  void (*shutdown)();
  int (*open)(const char* file);
  int (*open_and_block)(const char* file);
  int (*precache)(const char* file);
  int (*open_precached)(uint32_t index, const char* file);
  int (*play)(uint32_t timer);
  int (*search)(uint32_t frame, uint32_t min_delay_ms);
  int (*search_and_block)(uint32_t frame, uint32_t min_delay_ms);
  int (*skip)(uint32_t frame);
  int (*pause)();
  int (*step_forward)();
  int (*no_op)();
  int (*speedchange)(uint32_t skip, uint32_t hold);
  int (*lock)(uint32_t timeout_ms);
  int (*unlock)(uint32_t timeout_ms);

  std::atomic<uint32_t> fpks{0};
  std::atomic<uint32_t> late_ms{0};
  std::atomic<uint8_t> uses_fields{0};
  std::atomic<uint32_t> width{0};
  std::atomic<uint32_t> height{0};
  std::atomic<int> status{VLDP_STAT_ERROR};
  std::atomic<uint32_t> current_frame{0};
  std::atomic<uint32_t> last_precached_index{0};
};

// Command codes: the high four bits of the command byte; the low four are a rolling count.
enum : uint8_t {
  VLDP_CMD_OPEN = 0x10,
  VLDP_CMD_SEARCH = 0x20,
  VLDP_CMD_PLAY = 0x30,
  VLDP_CMD_PAUSE = 0x40,
  VLDP_CMD_STEPFORWARD = 0x50,
  VLDP_CMD_QUIT = 0x80,
  VLDP_CMD_SKIP = 0x90,
  VLDP_CMD_LOCK = 0xA0,
  VLDP_CMD_UNLOCK = 0xB0,
  VLDP_CMD_SPEEDCHANGE = 0xC0,
  VLDP_CMD_PRECACHE = 0xD0,
};

// Starts the "vldp" thread; null when it cannot be started. Exported from the core.
extern "C" __attribute__((visibility("default"))) vldp_player_info* vldp_init(vldp_host_info* host);

// Called directly, not through the record.
bool vldp_set_framerate_override(int fps);
// How long the host waits at most for the thread to catch up before it reads or tells it anything.
constexpr uint64_t vldp_catch_up_limit_ns = 200'000'000;
// Host side: waits until the thread has done all that is due by the host's player clock and all
// the commands posted so far ask (see vldp_settled.h), for at most `limit_ns` of wall time. True
// at once while no thread runs; false when the thread did not get there in time.
bool vldp_catch_up(uint64_t limit_ns = vldp_catch_up_limit_ns);
void vldp_set_cache_dir(const char* dir);
void vldp_reset_seek_stats();
// The number of searches and skips measured since the reset; the lists hold the last
// vldp_seek_stats_kept of them (the oldest are overwritten first).
constexpr uint32_t vldp_seek_stats_kept = 4096;
uint32_t vldp_get_seek_stats(float** decode_ms, float** shown_ms);

// Published pacing values (atomic; the front end's frame-ready test reads them).
extern std::atomic<uint32_t> vldp_next_due;
extern std::atomic<uint32_t> vldp_wait_timer;
extern std::atomic<int> vldp_shown_picture;
extern std::atomic<int> vldp_presented_picture;

// The records of the running thread; null while none runs.
vldp_player_info* vldp_running_player();
const vldp_host_info* vldp_running_host();

// Back to load-time values. Only valid while no thread runs (after shutdown).
void vldp_reset();
