// The pictures the video module loads at start: the scoreboard panel's LED digits and labels, the
// overlay LED strip, the LDP-1450 character picture and the ace board's annunciator lamps. They
// come from the "pics" folder (the built-in ones are written there at load) and live until the end
// of the run.
#pragma once
#include <cstdint>

#include "platform/sdl3.h"

namespace video {

// Slots of the picture table, as the drawing code uses them.
enum picture_slot : int {
  PIC_PLAYER1 = 0,
  PIC_PLAYER2 = 1,
  PIC_LIVES = 2,
  PIC_CREDITS = 3,
  PIC_TIME = 4,
  PIC_OVERLAY_LEDS = 5,
  PIC_LDP1450_FONT = 6,
  PIC_ANNUN_OFF = 7,
  PIC_ANNUN_ON = 8,
  PIC_SLOT_COUNT = 19,
};
inline constexpr int led_image_count = 18;

// The cell size of the overlay LED strip: cell v lies at x = 8v.
inline constexpr int overlay_led_width = 8, overlay_led_height = 13;

// How the engine opens a BMP and a picture of any format; it gives the front end its frame back
// first. Until it installs its own, plain SDL loads are used.
using picture_loader = SDL_Surface* (*)(const char* path);
void set_picture_loaders(picture_loader bmp, picture_loader image);

// Loads every picture; false when any is missing (each missing one is logged, the rest still load).
bool load_bmps();
// The overlay LED strip from "pics/", white digits turned red and grey unlit segments dark red
// unless "-sboverlaymono" is set.
SDL_Surface* load_led_strip(const char* name);
// One BMP: from the bezel folder or the name as given, else "pics/<name>" of the home folder or the
// data folder. Null (logged) when it cannot be loaded.
SDL_Surface* load_one_bmp(const char* name, bool from_bezel_dir);
SDL_Surface* load_one_png(const char* name);
// "pics/<name>" of the home folder, else of the data folder, as a BMP; null without a word.
SDL_Surface* load_pics_bmp(const char* name);
// Frees every loaded picture and forgets it.
void free_bmps();

// Display set-up: the LED strip and the LDP-1450 characters in the overlay's pixel format, black
// transparent.
void convert_overlay_pictures(const SDL_PixelFormat* format);

// Null for a code or slot outside the table, or a picture that did not load.
SDL_Surface* led_image(int code);
SDL_Surface* picture(int slot);

// Back to load-time values: pictures freed, SDL loaders.
void pictures_reset();

}  // namespace video
