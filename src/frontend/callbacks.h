// The callbacks the front end hands over, kept as received (null until set).
#pragma once
#include <libretro.h>

struct lr_frontend_callbacks {
  retro_environment_t environment = nullptr;
  retro_video_refresh_t video_refresh = nullptr;
  retro_audio_sample_batch_t audio_batch = nullptr;
  retro_input_poll_t input_poll = nullptr;
  retro_input_state_t input_state = nullptr;
};

extern lr_frontend_callbacks lr_cb;

// Sends one environment command; false when there is no environment callback or it refuses.
bool lr_environment(unsigned cmd, void* data);
