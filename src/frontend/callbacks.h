// The callbacks the front end hands over, kept as received (null until set).
#pragma once
#include <libretro.h>

struct lr_frontend_callbacks {
  retro_environment_t environment = nullptr;
  retro_video_refresh_t video_refresh = nullptr;
  retro_audio_sample_batch_t audio_batch = nullptr;
  retro_input_poll_t input_poll = nullptr;
  retro_input_state_t input_state = nullptr;
  retro_log_printf_t log = nullptr;  // from the log interface, when the front end has one
};

extern lr_frontend_callbacks lr_cb;

// Sends one environment command; false when there is no environment callback or it refuses.
bool lr_environment(unsigned cmd, void* data);
// The front end's log callback (null: none): every line of the core goes to it, called through its
// own type, with the core's prefix.
void lr_install_log_interface(retro_log_printf_t log);
