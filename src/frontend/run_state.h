// The frame loop's state, shared by the entry points, content loading and the frame loop.
#pragma once
#include <cstdint>

struct lr_run_state {
  uint64_t frame_count = 0;  // retro_run calls that reached the engine step since the load
  uint64_t frames_sent = 0;  // new pictures handed to the front end (duplicates not counted)
  uint64_t decoder_behind_count = 0;
  int last_w = 0, last_h = 0;  // picture size last announced (0 = none yet)
  float last_aspect = 0.0f;
  bool can_dupe = false;
  bool vk_active = false, gl_active = false;
  bool error_screen = false;
  int error_frames = 0;
};
extern lr_run_state lr_run;

// Set by retro_init from "LORVEK_LR_LOG" and "LORVEK_LR_PROFILE".
extern bool lr_debug_log;
extern bool lr_profile;
// How long a frame waits at most for its disc picture: 200 ms of wall time (a decoder that cannot keep
// up for that long is shown late), or "LORVEK_LR_DECODER_WAIT_MS" (1 to 60000) read by retro_init.
constexpr uint64_t lr_default_decoder_wait_ns = 200'000'000;
extern uint64_t lr_decoder_wait_ns;

// Turns the error screen on (black picture and silence for 300 frames, then SHUTDOWN).
void lr_start_error_screen();
// The picture size announced to the front end is forgotten.
void lr_forget_geometry();
// Stereo frames of sound for frame n (counted from 1): the share of 44100 Hz that falls in it.
unsigned lr_audio_batch_frames(uint64_t frame);
// Back to library-load values.
void lr_run_state_reset();
