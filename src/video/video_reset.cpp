/*
 * Returns the module to its load-time state one part at a time. The game link is dropped first;
 * the flag word goes last, so the store replaces whatever bits the earlier steps left.
 */
#include "video/video_reset.h"

#include "video/aux_bezel.h"
#include "video/game_link.h"
#include "video/layer_controls.h"
#include "video/lr_frame.h"
#include "video/overlay.h"
#include "video/palette.h"
#include "video/pictures.h"
#include "video/text_drawing.h"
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
  pictures_reset();
  aux_bezel_reset();
  text_drawing_reset();
  layer_controls_reset();
  video_settings_reset();
  video_flags_reset();
}

}  // namespace video
