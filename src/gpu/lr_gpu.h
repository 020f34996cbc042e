// The GPU renderers as the front-end glue sees them: a context request at load, one render per
// frame (false = fall back to the next renderer), and the verification totals at unload.
#pragma once
#include <libretro.h>

#include "video/lr_frame.h"

using gpu_log_fn = void (*)(unsigned level, const char* format, ...);

bool lr_gl_request_context(retro_environment_t environment, gpu_log_fn log);
bool lr_gl_render(lr_frame& frame);
void lr_gl_report_verification();
bool lr_vk_request_context(retro_environment_t environment, gpu_log_fn log);
bool lr_vk_render(lr_frame& frame);
void lr_vk_report_verification();
