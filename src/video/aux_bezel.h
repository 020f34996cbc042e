// The auxiliary bezel: the picture of the thayers board's keyboard ("-tq_keyboard"), laid along the
// bottom of the output picture so that the mouse can play it. There is no separate layer in the
// output: the picture is drawn onto the game's overlay, after every hand-over of the game's
// surface, and so reaches every renderer the way the overlay does.
#pragma once
#include "platform/sdl3.h"

namespace video {

// The keyboard picture's file in the bezel folder or "pics".
inline constexpr const char* aux_bezel_picture = "tqkeys.png";

// Loads the keyboard picture when the keyboard option is set and it is not loaded yet. A picture
// that cannot be loaded is logged and leaves the keyboard out; the game still starts.
void load_aux_bezel();
// Draws the picture onto the overlay at its place, scaled from the pointer's space to the
// overlay's; nothing without the picture.
void draw_aux_bezel(SDL_Surface* overlay);
bool has_aux_bezel();
// Where the keyboard lies in the pointer's space (the screen size, which the output picture
// spans), {0, 0, 0, 0} without the picture.
SDL_Rect get_aux_bezel_rect();

// The keyboard's place in a w x h space: scale 12 (the default) makes it 1/2.25 of the width,
// centred along the bottom edge, then moved by the layer's position; the height keeps the
// picture's shape.
SDL_Rect place_aux_bezel(int w, int h, int scale, SDL_Point offset, int picture_w, int picture_h);

// Back to load-time values: the picture freed.
void aux_bezel_reset();

}  // namespace video
