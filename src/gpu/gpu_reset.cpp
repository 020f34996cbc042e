/*
 * Drops both renderers' state through the reset that each one provides.
 */
#include "gpu/gpu_reset.h"

#include "gpu/gl_renderer.h"
#include "gpu/vk_renderer.h"

void gpu_reset() {
  gl_renderer_reset();
  vk_renderer_reset();
}
