// The overlay surface that drivers and scripts draw on, laid over the disc picture, and the display
// set-up that creates it.
#pragma once
#include "platform/sdl3.h"

namespace video {

// What display set-up takes from the game.
struct display_setup {
  int overlay_width = 0, overlay_height = 0;
  int overlay_bpp = 32;
  bool border_clip = false;  // the game's overlay option 1
  bool full_rect = false;
  bool software_scoreboard = false;
};

bool init_display();
// Set-up from the registered game (see game_link.h).
bool lr_init_display();
bool lr_init_display(const display_setup& game);
void vid_blit(SDL_Surface* src);
// The overlay for direct drawing; counts it as changed.
SDL_Surface* get_overlay_for_drawing();
// The script engine's word that src was not changed since it was last handed over.
void set_overlay_clean(SDL_Surface* src);
void set_overlay_clip_origin(int x, int y);
bool shutdown_display();
void notify_stats(int w, int h, const char* tag);

// The ABGR8888 overlay (bytes R, G, B, A), null before set-up.
SDL_Surface* overlay_surface();
SDL_Rect overlay_clip_rect();
SDL_Surface* scoreboard_panel_surface();
int get_display_width();
int get_display_height();
int get_viewport_width();
int get_viewport_height();
// The scaled and placed video layer, and the output area it lies in (both the video size after
// display set-up).
SDL_Rect get_viewport_rect();
void set_viewport_rect(const SDL_Rect& r);
SDL_Rect get_output_rect();
void set_output_rect(const SDL_Rect& r);

// Back to load-time values: surfaces destroyed, 640x480 display, clip {0, 0, 320, 240}, no tracking.
void overlay_reset();

}  // namespace video
