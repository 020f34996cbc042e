#include "video/video_reset.h"

#include "video/game_link.h"
#include "video/gl_renderer.h"
#include "video/lr_frame.h"
#include "video/overlay.h"
#include "video/palette.h"
#include "video/vk_renderer.h"
#include "video/video_flags.h"
#include "video/video_settings.h"
#include "video/yuv_buffers.h"

namespace video {

void video_reset() {
  set_game_link(nullptr);
  lr_compose_reset();
  overlay_reset();
  yuv_reset();
  palette::reset();
  video_settings_reset();
  video_flags_reset();
  lr_gl_reset();
  lr_vk_reset();
}

}  // namespace video
