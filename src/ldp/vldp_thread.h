// What the "vldp" thread's handlers share. Everything here is owned by the thread except the
// records it was given (host info, player info) and the atomics named as such.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "ldp/mp4_ffmpeg.h"
#include "ldp/mp4_front.h"
#include "ldp/vldp.h"
#include "ldp/mpeg2_stream_watch.h"
#include "ldp/vldp_index.h"
#include "ldp/vldp_mailbox.h"

struct mpeg2dec_s;

namespace vldp_thread {

constexpr uint32_t read_buffer_size = 262144;
constexpr uint32_t header_cache_size = 200;

struct state {
  vldp_host_info* host = nullptr;
  vldp_player_info* info = nullptr;
  mpeg2dec_s* decoder = nullptr;

  vldp_index::frame_index index;
  // An MP4-family file is played through this instead of the MPEG-2 decoder; its length in frames
  // bounds the searches (it has no frame index).
  mp4::front mp4{mp4::make_ffmpeg_backend};
  uint32_t mp4_frames = 0;
  uint8_t header_cache[header_cache_size] = {};
  uint32_t header_length = 0;

  // Pacing.
  uint32_t time_base = 0;
  uint32_t presented = 0;  // pictures presented since the time base
  uint32_t extra_delay = 0;
  bool paused = false;
  bool abort = false;
  bool step_pending = false;
  uint32_t hide = 0;          // pictures still to pass over without presenting
  uint32_t hide_counted = 0;  // how many of those still advance current_frame
  uint32_t speed_skip = 0;
  uint32_t speed_hold = 0;
  uint32_t pending_frame = 0;
  // The picture in hand is a search's target: shown however late, since it is what the search is for.
  bool target_pending = false;
  // A PAUSE taken while playing, for the host's clock at the moment it was posted: pictures due by
  // then are still shown, the first one due after it is not.
  bool pause_pending = false;
  uint32_t pause_at = 0;
  // The host's clock at which the player came to a stand (a search's target due, a pause or a step
  // posted): the paused picture is shown again each period from then.
  uint32_t pause_time = 0;
  // Paused before the picture in hand fell due: the screen keeps the picture before it, and this one
  // is shown first when play resumes or a step comes.
  bool unshown = false;
  bool in_decode = false;
  int picture_counter = -1;
  // The bytes fed to the decoder, as they go by.
  mpeg2_stream_watch watch;
  // The last refused command byte, so a refusal is logged once rather than on every pass.
  int refused_byte = -1;
  // The aspect code of the open file's sequence header (its display shape).
  uint8_t aspect_code = 0;
  // A picture without usable buffers was skipped since the file was opened (logged once).
  bool skipped_picture_logged = false;
  // The decoder reached what it cannot decode within bounds (a sequence whose pictures are larger
  // than the output, a field picture its frame buffers cannot take): nothing more is fed to it
  // until its next full reset. Logged once per open file.
  bool stream_refused = false;
  bool stream_refusal_logged = false;
};

state& current();

// One decoded picture as the decoder hands it out: its planes (planar, or luma and interleaved
// chroma), their pitches and the picture's size in pixels. A repeat stands for a frame without a
// picture of its own: the one on screen stays for its period.
struct picture {
  uint8_t* y = nullptr;
  uint8_t* u = nullptr;
  uint8_t* v = nullptr;
  uint32_t y_pitch = 0;
  uint32_t chroma_pitch = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  // The count of YUV buffers holding these planes, when they can be lent rather than copied.
  std::atomic<int>* holds = nullptr;
  uint8_t* uv = nullptr;  // NV12's chroma, in place of u and v
  bool repeat = false;
};

// Pacing (vldp_present.cpp): shows a picture when it falls due and keeps showing it while paused
// or held by the speed; returns when the next picture is wanted or a command ends the showing.
void present_frame(const picture& pic);
void set_status(int status);
// Tells the host the thread does nothing more before the host's clock reaches `due` (an absolute
// host clock value), unless a command waits already.
void settle_until_clock(uint32_t due);
// Play from the host's player clock value `timer`: the next picture is the first of play.
void start_playing(uint32_t timer);

// Handlers (vldp_decode.cpp).
void open_handler(const vldp_mailbox::taken_command& cmd);
void search_handler(const vldp_mailbox::taken_command& cmd, bool is_skip);
void precache_handler(const vldp_mailbox::taken_command& cmd);
void take_play(const vldp_mailbox::taken_command& cmd);
void close_all();

// What the decoding paths share (vldp_decode.cpp). A decoded picture (or repeat) in stream order:
// counted, then presented, or passed over while the speed or a search hides pictures.
void picture_decoded(const picture& pic);
// The display shape of a file's pictures, for the host and the video output (`aspect`: width over
// height times 100).
void announce_geometry(uint32_t width, uint32_t height, int aspect);
void blank();
// The frame-rate override in frames per kilosecond; 0 when none is set.
uint32_t framerate_override_fpks();
// True when the render loop must end now (the abort flag, or shut-down).
bool abort_pending();
// Applied between pieces of decoding and at the end of the data; true when the loop must end.
bool apply_abort_rule();
// The data has run out: the last picture stays on for its period, `rewind` puts the file back to its
// start, and the player stops (or fails the search whose target never came out).
void end_of_data(void (*rewind)());

// The MP4 branch (vldp_mp4.cpp): the open of an MP4-family file, its render loop, and its search's
// positioning (the target is the next record handed out).
void open_mp4(const std::string& name);
void render_mp4();
void position_mp4(uint32_t target);

// Protocol helpers (vldp_protocol.cpp).
void ack(const vldp_mailbox::taken_command& cmd);
// Takes the LOCK and stays locked until UNLOCK, or until shut-down is requested.
void lock_handler(const vldp_mailbox::taken_command& cmd);
void refuse(uint8_t byte, const char* warning_format);
// Sleeps on the mailbox for up to ms.
void nap(uint32_t ms);
// Tells the host the thread will do nothing more before a new command, unless one (other than a
// refused one) waits already.
void settle_until_command();
uint32_t timer_now();

}  // namespace vldp_thread
