// What the video module asks of the running game. The machine framework registers its game object
// here when it makes it and clears the registration when the game goes; while none is registered,
// display set-up and the palette behave as for a game without overlay.
#pragma once
#include "platform/sdl3.h"

namespace video {

class game_link {
 public:
  virtual ~game_link() = default;
  virtual int overlay_width() const = 0;
  virtual int overlay_height() const = 0;
  // 8 or 32.
  virtual int overlay_bpp() const = 0;
  // Bit 0..7 of the game's overlay option mask; false beyond.
  virtual bool overlay_option(unsigned bit) const = 0;
  virtual bool overlay_full_rect() const = 0;
  virtual bool software_scoreboard() const = 0;
  virtual void raise_software_scoreboard() = 0;
  // The border the game draws around its overlay, in pixels; 0 when none.
  virtual int border_size() const = 0;
  // The game's overlay surface number i, null once i passes the last one.
  virtual SDL_Surface* video_overlay(int i) const = 0;
  // The overlay surface the game shows now; null before its video is set up.
  virtual SDL_Surface* active_video_overlay() const = 0;
  // The game hands its overlay over again at the next blit.
  virtual void mark_overlay_changed() = 0;
  // Moves the overlay's clip rectangle to start at column x.
  virtual void set_overlay_clip_x(int x) = 0;
  // Rows of border above and below the picture of a cliff-family board: 24 unless "-vertical_stretch"
  // lowered it.
  virtual int vertical_stretch() const = 0;
  virtual Uint8 game_type() const = 0;
  // "-fastboot" was given.
  virtual bool fastboot() const = 0;
};

void set_game_link(game_link* game);
game_link* current_game_link();

}  // namespace video
