// The script overlay's size and the factors derived from it: overlay pixels per screen pixel, which
// scale the mouse (and the drawing offsets), and disc-picture pixels per overlay pixel, which turn
// the pixel queries' overlay coordinates into picture coordinates.
#pragma once

class script_engine;

struct overlay_geometry {
  bool sized = false;
  int width = 0, height = 0;
  double draw_offset_x = 0, draw_offset_y = 0;
  double picture_ratio_x = 0, picture_ratio_y = 0;
};

// The sizing for an overlay of width x height: the size kept; when it changed, the drawing factors
// over the screen size (host slots `get_video_width`, `get_video_height`); the picture copy made for
// the decoder's picture size (host slot `vldp_player`) when that changed; the picture factors.
// Planes that cannot be made are reported through qvx_fatal and the previous ones kept.
void qvx_size_overlay(script_engine& engine, int width, int height);
