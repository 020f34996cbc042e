// The video module's settings: what the command line, the drivers, the player and the script host
// set and read back. Much of it serves a windowed presentation that this core never creates; those
// values are only stored, and the handles of that presentation are always null.
#pragma once
#include <cstdint>
#include <string>

#include "platform/sdl3.h"

namespace video {

void set_opengl(bool on);
void set_vulkan(bool on);
bool get_opengl();
bool get_vulkan();
void set_alwaysontop(bool on);
void set_teardown_window();
void set_vsync(bool on);
void set_splash(bool on);
void set_logos(bool on);
void set_fullscreen(bool on);
void set_grabmouse(bool on);
void set_linear_scale(bool on);
void set_nohwaccel(bool on);
void set_force_aspect(bool on);
void set_ignore_aspect(bool on);
void set_preserve_aspect(bool on);
void set_vertical_screen(bool on);
void set_scanlines(bool on);
void set_original_overlay(bool on);
bool get_original_overlay();
void set_sboverlaymono(bool on);
void set_annunlamps(bool on);
void set_dedannunbezel(bool on);
void set_annunbezel(bool on);
void set_tq_keyboard(bool on);
// On: with the disc picture's buffers there and not yet fullscreen, asks for fullscreen first.
void set_scoreboard_display(bool on);
// from_option: the command line's form; otherwise only with a main bezel loaded. Returns whether
// one is (never, here).
uint64_t set_overlay_on_top(bool on, bool from_option);
uint64_t get_main_bezel_loaded();
// With notice, the notice "reverse priority".
void toggle_bezel_priority(bool notice);

void set_scalefactor(int percent);
int get_scale();
void set_shiftx(int shift_plus_100);
void set_shifty(int shift_plus_100);
int get_shiftx();
int get_shifty();
void set_screen_width(unsigned w);
void set_screen_height(unsigned h);
uint16_t get_screen_width();
uint16_t get_screen_height();
void set_screen(int index);
void set_scorescreen(int index);
int get_scorescreen();
void cycle_score_screen();
void set_scanline_alpha(uint8_t alpha);
void set_scanline_shunt(uint8_t shunt);
uint8_t get_scanline_alpha();
uint8_t get_scanline_shunt();
void set_texture_access(int access);
int get_texture_access();
void set_rotate_option(float degrees);
// The keypad's and the script host's rotation; with notify the notice "<angle>°".
void set_rotate(float degrees, bool notify);
float get_rotate();
void set_bezel_file(const char* name);
const std::string& get_bezel_file();
void set_bezel_path(const char* folder);
const std::string& get_bezel_path();
void set_score_bezel_scale(int scale);
void set_aux_bezel_scale(int scale);
int get_score_bezel_scale();
int get_aux_bezel_scale();
void set_score_bezel_position(int x, int y);
int get_score_bezel_x();
int get_score_bezel_y();
void set_aux_bezel_position(int x, int y);
// Where the keyboard picture is moved from its place (see aux_bezel.h).
SDL_Point get_aux_bezel_position();
void set_overlay_scoreboard_mode(int mode);
int get_overlay_scoreboard_mode();
// There is no overlay texture: fails and changes nothing.
bool set_overlay_opacity(uint8_t alpha);
void set_overlay_linear_scale(bool on);

void set_window_title(const char* name);
void set_script_title(const char* name);
const char* get_window_title();

// The windowed presentation's handles: always null in this core.
SDL_Window* get_window();
SDL_Renderer* get_renderer();
SDL_Texture* get_overlay_texture();
TTF_Font* get_font();
void* get_text_engine();
void clear_renderer();

// Back to load-time values (the option word is reset by video_flags_reset).
void video_settings_reset();

}  // namespace video
