// Command-line option values whose owning modules have no setter yet. The parser stores them here
// so that the parse is complete and tests can see what each option did; each field moves to its
// owner (video output, scoreboards, the laserdisc player, the frame modifier, the drivers) once that
// owner provides the setter. Reset at the start of every parse, so nothing leaks into the next load.
#pragma once
#include <cstdint>
#include <string>

struct lr_option_values {
  // Scoreboards.
  int scoreboard_type = 0;  // bit 0 external (parallel port), bit 1 USB
  uint32_t scoreboard_port = 0;
  int usb_port = 0;
  int usb_baud = 0;
  bool usb_rts_on = false;
  bool leds_enabled = false;

  // Video output.
  bool blank_blue = false;
  bool scoreboard_display_set = false;
  bool scoreboard_display = false;
  int score_bezel_scale = 0;
  int aux_bezel_scale = 0;
  bool score_bezel_position_set = false;
  int score_bezel_x = 0, score_bezel_y = 0;
  bool aux_bezel_position_set = false;
  int aux_bezel_x = 0, aux_bezel_y = 0;
  int bezel_priority_flips = 0;
  int scorescreen = 0;
  bool tq_keyboard = false;
  bool annunbezel = false;
  bool annunbezel_leds = false;
  bool dedannunbezel = false;
  bool annunlamps = false;
  int stretch_vertical = 0;
  int stretch_horizontal = 0;
  bool yuv_luma = false;
  int yuv_luma_value = 0;
  int texture_access = 0;
  bool opengl = false;
  bool vulkan = false;
  bool alwaysontop = false;
  bool vsync = true;
  bool splash = true;
  bool force_aspect = false;
  bool ignore_aspect = false;
  bool preserve_aspect = false;
  int scanline_shunt = 0;
  int scanline_alpha = 0;
  int screen = 0;
  bool logos = false;
  bool teardown_window = false;
  bool fullscreen = false;
  bool grabmouse = false;
  bool linear_scale = false;
  std::string bezel_file;
  std::string bezel_path;
  bool vertical_screen = false;
  int scalefactor = 0;
  int shiftx = 0;
  int shifty = 0;
  float rotate = 0.0f;
  int screen_width = 0;
  int screen_height = 0;
  bool overlay_on_top = false;
  bool overlay_bezel = false;
  bool original_overlay = false;
  bool sboverlaymono = false;
  int overlay_scoreboard_mode = 0;
  bool nohwaccel = false;

  // Input: the eight gamepad units in their new order (1..8), 0 when not given.
  int gamepad_order[8] = {};

  // Laserdisc player.
  bool search_blanking = false;
  bool skip_blanking = false;
  double seek_frames_per_ms = 0.0;
  unsigned min_seek_delay = 0;
  bool sram_continuous_update = false;
  bool nonblocking_searching = true;
  unsigned search_latency = 0;
  bool stop_on_quit = false;
  std::string framefile;
  std::string altaudio;
  int framemod = 0;

  // Driver requests of the lair and thayers families.
  bool lair_overlay_scoreboard = false;
  bool thayers_overlay_scoreboard = false;
  bool thayers_no_speech = false;
};

lr_option_values& lr_options();
void lr_options_reset();
