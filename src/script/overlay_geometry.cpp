/*
 * Derives the overlay's scale factors from the sizes of overlay, screen and disc picture, and
 * keeps the picture copy at the decoder's size.
 */
#include "script/overlay_geometry.h"

#include "ldp/vldp.h"
#include "script/reporting.h"

namespace {

// A ratio of two sizes; 0 over an empty size.
double ratio(double over, int size) { return size > 0 ? over / size : 0.0; }

}  // namespace

void qvx_size_overlay(script_engine& engine, int width, int height) {
  overlay_geometry& g = engine.geometry;
  if (!g.sized || width != g.width || height != g.height) {
    g.draw_offset_x = ratio(width, engine.host.get_video_width());
    g.draw_offset_y = ratio(height, engine.host.get_video_height());
  }
  g.sized = true;
  g.width = width;
  g.height = height;
  const vldp_player_info* player = engine.host.vldp_player;
  // Without a player the picture counts as 0 x 0, which empties the planes and makes both picture
  // factors 0.
  const int picture_width = player ? int(player->width.load()) : 0;
  const int picture_height = player ? int(player->height.load()) : 0;
  if (!engine.pictures.resize(picture_width, picture_height)) {
    QVX_LOG(plog::error, "YUV buffer allocation failed");
    qvx_fatal(engine, "YUV Buffer could not Initialize");
  }
  // A 720-wide picture under a 360-wide overlay gives 2.0.
  g.picture_ratio_x = ratio(picture_width, width);
  g.picture_ratio_y = ratio(picture_height, height);
}
