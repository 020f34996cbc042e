// The GPU renderers are not built: every context request is refused, so the CPU compositor draws.
#include "video/lr_gpu.h"

bool lr_gl_request_context(retro_environment_t, gpu_log_fn) { return false; }
bool lr_gl_render(lr_frame&) { return false; }
void lr_gl_report_verification() {}
bool lr_vk_request_context(retro_environment_t, gpu_log_fn) { return false; }
bool lr_vk_render(lr_frame&) { return false; }
void lr_vk_report_verification() {}
