#include "video/video_reset.h"

#include "video/aux_bezel.h"
#include "video/drawn_scoreboards.h"
#include "video/game_lamps.h"
#include "video/game_link.h"
#include "video/gl_renderer.h"
#include "video/layer_controls.h"
#include "video/led_drawing.h"
#include "video/lr_frame.h"
#include "video/overlay.h"
#include "video/palette.h"
#include "video/parallel_port.h"
#include "video/pictures.h"
#include "video/scoreboard.h"
#include "video/text_drawing.h"
#include "video/tms9128nl.h"
#include "video/usb_link.h"
#include "video/video_flags.h"
#include "video/video_settings.h"
#include "video/vk_renderer.h"
#include "video/yuv_buffers.h"

namespace video {

void video_reset() {
  set_game_link(nullptr);
  lr_compose_reset();
  overlay_reset();
  yuv_reset();
  palette::reset();
  pictures_reset();
  aux_bezel_reset();
  led_drawing_reset();
  text_drawing_reset();
  drawn_scoreboards_reset();
  scoreboard_settings_reset();
  game_lamps_reset();
  layer_controls_reset();
  tms9128nl_module_reset();
  usb_link::reset();
  par::reset();
  video_settings_reset();
  video_flags_reset();
  gl_renderer_reset();
  vk_renderer_reset();
}

}  // namespace video
