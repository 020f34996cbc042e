/*
 * Keeps the presentation's settings in one file-local struct, and its on/off options as bits in
 * the word kept by video_flags. Setters write a value or a bit and getters read it back. Some
 * options pull others along: a bezel file, the rotation option, the scoreboard and the keyboard
 * bezel also raise the fullscreen bit, and turning them off again leaves that bit up. The flag
 * word is atomic, but the struct has no lock of its own.
 */
#include "video/video_settings.h"

#include <cstdio>
#include <cstring>

#include "video/game_link.h"
#include "video/layer_controls.h"
#include "video/text_drawing.h"
#include "video/video_flags.h"
#include "video/yuv_buffers.h"

namespace video {
namespace {

// Counts bytes, not characters; the array has one more byte for the terminating zero.
constexpr std::size_t title_limit = 41;

// The initialisers here are the load-time values that video_settings_reset restores, so a new
// field needs its default in this place.
struct settings {
  int video_scale = 100;
  // Held with 100 added, as the setters take them: 100 is no shift, 90 is a shift of -10.
  int shift_x = 100, shift_y = 100;
  uint16_t screen_width = 640, screen_height = 480;
  uint8_t scanline_alpha = 128;
  uint8_t scanline_shunt = 2;
  int texture_access = 1;
  int screen_index = 0;
  int score_screen = -1;
  std::string bezel_file;
  std::string bezel_dir = "bezels";
  int score_bezel_scale = 14;
  int score_bezel_x = 0, score_bezel_y = 0;
  int aux_bezel_scale = 12;
  SDL_Point aux_bezel_position = {0, 0};
  int overlay_sb_mode = 2;
  float rotate_angle = 0.0f;
  char window_title[title_limit + 1] = {};
  // Nothing in this file gives it another value, so set_overlay_on_top without from_option changes
  // no bits.
  uint64_t main_bezel_loaded = 0;
};

settings current;

// Does nothing while no game is linked, which is the state video_reset leaves.
void raise_software_scoreboard() {
  if (game_link* game = current_game_link()) game->raise_software_scoreboard();
}

// Clearing the whole array first removes the tail of a longer earlier title and leaves the last
// byte zero, since at most 41 bytes are copied. A 50-byte text keeps its first 41.
void store_title(const std::string& text) {
  std::memset(current.window_title, 0, sizeof current.window_title);
  std::memcpy(current.window_title, text.data(), std::min(text.size(), title_limit));
}

}  // namespace

void set_opengl(bool on) { set_video_flag(VF_OPENGL, on); }
void set_vulkan(bool on) { set_video_flag(VF_VULKAN, on); }
bool get_opengl() { return video_flag(VF_OPENGL); }
bool get_vulkan() { return video_flag(VF_VULKAN); }
void set_alwaysontop(bool on) { set_video_flag(VF_ALWAYS_ON_TOP, on); }
void set_teardown_window() { set_video_flag(VF_TEARDOWN_WINDOW, true); }
void set_vsync(bool on) { set_video_flag(VF_VSYNC, on); }
void set_splash(bool on) { set_video_flag(VF_SPLASH, on); }
void set_logos(bool on) { set_video_flag(VF_LOGOS, on); }
void set_fullscreen(bool on) { set_video_flag(VF_FULLSCREEN, on); }
void set_grabmouse(bool on) { set_video_flag(VF_GRAB_MOUSE, on); }
void set_linear_scale(bool on) { set_video_flag(VF_LINEAR_SCALE, on); }
void set_nohwaccel(bool on) { set_video_flag(VF_NOHWACCEL, on); }
void set_force_aspect(bool on) { set_video_flag(VF_FORCE_ASPECT, on); }
void set_ignore_aspect(bool on) { set_video_flag(VF_IGNORE_ASPECT, on); }
void set_preserve_aspect(bool on) { set_video_flag(VF_PRESERVE_ASPECT, on); }

void set_vertical_screen(bool on) {
  set_video_flag(VF_VERTICAL_SCREEN, on);
  // Raised for off as well as on: it records that the option was given, not which way.
  set_video_flag(VF_SCALE_SET, true);
}

void set_scanlines(bool on) { set_video_flag(VF_SCANLINES, on); }
void set_original_overlay(bool on) { set_video_flag(VF_ORIGINAL_OVERLAY, on); }
bool get_original_overlay() { return video_flag(VF_ORIGINAL_OVERLAY); }
void set_sboverlaymono(bool on) { set_video_flag(VF_SB_OVERLAY_MONO, on); }
void set_annunlamps(bool on) { set_video_flag(VF_ANNUN_LAMPS, on); }
void set_dedannunbezel(bool on) { set_video_flag(VF_DED_ANNUN_BEZEL, on); }

// Off clears just its own bit; the fullscreen, scaling and score bits that on raised stay up.
void set_annunbezel(bool on) {
  if (!on) {
    set_video_flag(VF_ANNUN_BEZEL, false);
    return;
  }
  set_video_flag(VF_FULLSCREEN | VF_LINEAR_SCALE | VF_SCORE_DISPLAY | VF_ANNUN_BEZEL, true);
  raise_software_scoreboard();
}

void set_tq_keyboard(bool on) {
  if (!on) {
    set_video_flag(VF_TQ_KEYBOARD, false);
    return;
  }
  // A scale of 100 counts as not chosen and becomes 75, while a scale of 60, say, is kept. An
  // explicit 100 can't be told from the default.
  if (current.video_scale == 100) current.video_scale = 75;
  raise_software_scoreboard();
  set_video_flag(VF_FULLSCREEN | VF_TQ_KEYBOARD | VF_SCORE_DISPLAY, true);
}

void set_scoreboard_display(bool on) {
  if (on) {
    // The toggle has to come before the bit is raised below, because the test reads that same bit
    // and would otherwise never ask for the switch.
    if (!video_flag(VF_FULLSCREEN) && yuv_exists()) vid_toggle_fullscreen();
    set_video_flag(VF_FULLSCREEN, true);
  }
  set_video_flag(VF_SCORE_DISPLAY, on);
}

// The option form touches the bezel bit alone; the other form moves both bits together. The return
// value is the same for both.
uint64_t set_overlay_on_top(bool on, bool from_option) {
  if (from_option)
    set_video_flag(VF_OVERLAY_BEZEL, on);
  else if (current.main_bezel_loaded)
    set_video_flag(VF_OVERLAY_ON_TOP | VF_OVERLAY_BEZEL, on);
  return current.main_bezel_loaded;
}

uint64_t get_main_bezel_loaded() { return current.main_bezel_loaded; }
void toggle_bezel_priority(bool notice) {
  flip_video_flag(VF_BEZEL_PRIORITY);
  if (notice) draw_osd("reverse priority", true, true);
}

void set_scalefactor(int percent) {
  current.video_scale = percent;
  set_video_flag(VF_SCALE_SET, true);
}
int get_scale() { return current.video_scale; }
void set_shiftx(int shift_plus_100) { current.shift_x = shift_plus_100; }
void set_shifty(int shift_plus_100) { current.shift_y = shift_plus_100; }
int get_shiftx() { return current.shift_x; }
int get_shifty() { return current.shift_y; }

// Keeps the low 16 bits, so 66176 is stored as 640. Setting one dimension marks the size as set
// while the other keeps its own value, 480 for the height by default.
void set_screen_width(unsigned w) {
  current.screen_width = uint16_t(w);
  set_video_flag(VF_SCREEN_SIZE_SET, true);
}
void set_screen_height(unsigned h) {
  current.screen_height = uint16_t(h);
  set_video_flag(VF_SCREEN_SIZE_SET, true);
}
uint16_t get_screen_width() { return current.screen_width; }
uint16_t get_screen_height() { return current.screen_height; }
void set_screen(int index) { current.screen_index = index; }
void set_scorescreen(int index) { current.score_screen = index; }
int get_scorescreen() { return current.score_screen; }
// There is no score-screen window to move.
void cycle_score_screen() {}
void set_scanline_alpha(uint8_t alpha) { current.scanline_alpha = alpha; }
void set_scanline_shunt(uint8_t shunt) { current.scanline_shunt = shunt; }
uint8_t get_scanline_alpha() { return current.scanline_alpha; }
uint8_t get_scanline_shunt() { return current.scanline_shunt; }
void set_texture_access(int access) { current.texture_access = access; }
int get_texture_access() { return current.texture_access; }

// Unlike set_rotate, raises the fullscreen bit even for 0 degrees and shows no notice.
void set_rotate_option(float degrees) {
  current.rotate_angle = degrees;
  set_video_flag(VF_ROTATED, degrees != 0.0f);
  set_video_flag(VF_FULLSCREEN, true);
}
void set_rotate(float degrees, bool notify) {
  current.rotate_angle = degrees;
  set_video_flag(VF_ROTATED, degrees != 0.0f);
  if (!notify) return;
  // The degree sign takes two bytes in UTF-8, so "-359°" needs 7 bytes with its terminator. The
  // fraction is dropped (90.7 shows as 90), and snprintf cuts anything longer instead of
  // overrunning.
  char text[8];
  std::snprintf(text, sizeof text, "%d\u00b0", int(degrees));
  draw_osd(text, true, true);
}
float get_rotate() { return current.rotate_angle; }

// Null is taken as an empty name. An empty name clears the file but leaves the fullscreen bit as
// it was.
void set_bezel_file(const char* name) {
  current.bezel_file = name ? name : "";
  if (!current.bezel_file.empty()) set_video_flag(VF_FULLSCREEN, true);
}
const std::string& get_bezel_file() { return current.bezel_file; }

void set_bezel_path(const char* folder) {
  current.bezel_dir = folder ? folder : "";
  // Drops one trailing slash, so "art/" and "art" are stored alike.
  if (!current.bezel_dir.empty() && current.bezel_dir.back() == '/') current.bezel_dir.pop_back();
}
const std::string& get_bezel_path() { return current.bezel_dir; }

void set_score_bezel_scale(int scale) { current.score_bezel_scale = scale; }
void set_aux_bezel_scale(int scale) { current.aux_bezel_scale = scale; }
int get_score_bezel_scale() { return current.score_bezel_scale; }
int get_aux_bezel_scale() { return current.aux_bezel_scale; }
void set_score_bezel_position(int x, int y) {
  current.score_bezel_x = x;
  current.score_bezel_y = y;
}
void set_aux_bezel_position(int x, int y) {
  current.aux_bezel_position = {x, y};
}
int get_score_bezel_x() { return current.score_bezel_x; }
int get_score_bezel_y() { return current.score_bezel_y; }
SDL_Point get_aux_bezel_position() { return current.aux_bezel_position; }
void set_overlay_scoreboard_mode(int mode) { current.overlay_sb_mode = mode; }
int get_overlay_scoreboard_mode() { return current.overlay_sb_mode; }
bool set_overlay_opacity(uint8_t) { return false; }
// Shares its bit with set_linear_scale, so the later call of the two decides.
void set_overlay_linear_scale(bool on) { set_video_flag(VF_LINEAR_SCALE, on); }

// The prefix takes 16 of the 41 bytes, so a name of up to 24 bytes keeps its closing bracket; a
// longer one is cut. Null gives empty brackets.
void set_window_title(const char* name) { store_title(std::string("Vantrel Flarn: [") + (name ? name : "") + "]"); }
void set_script_title(const char* name) { store_title(name ? name : ""); }
// Points into the settings themselves: the address stays good, but the text changes with the next
// title or reset.
const char* get_window_title() { return current.window_title; }

SDL_Window* get_window() { return nullptr; }
SDL_Renderer* get_renderer() { return nullptr; }
SDL_Texture* get_overlay_texture() { return nullptr; }
TTF_Font* get_font() { return nullptr; }
void* get_text_engine() { return nullptr; }
void clear_renderer() {}

void video_settings_reset() { current = settings{}; }

}  // namespace video
