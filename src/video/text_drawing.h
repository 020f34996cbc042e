// Text on the pictures that reach the output: lines of the console font (6 x 13 glyphs from
// "pics/ConsoleFont.bmp") on any surface, and the LDP-1450 player's text line on the overlay. The
// notices, subtitles and cell texts of a windowed presentation need its renderer's text engine,
// which this core never creates; they draw nothing.
#pragma once
#include "platform/sdl3.h"

namespace video {

// Text at (x, y) of surface in colour; with outline, first four passes in a dark outline colour
// one pixel left, right, above and below.
void draw_string(const char* text, int x, int y, SDL_Surface* surface, SDL_Color colour, bool outline);
// Text in the console font: glyph c of the font for each byte c, 6 pixels apart, opaque in colour.
void lr_draw_console_text(const char* text, int x, int y, SDL_Surface* surface, SDL_Color colour);
// One line of the LDP-1450's on-screen text on the overlay in 16 x 16 cells 15 pixels apart, padded
// with blanks to 11 characters (the caller's text is left as it is). From then on the overlay
// belongs to this drawing.
void draw_singleline_LDP1450(char* text, int x, int y);
// A notice near the bottom of the picture; needs the renderer's text engine.
void draw_osd(const char* text, bool new_text, bool centred);

// Two lines of a long job's progress across the middle of the overlay, white in the console font;
// each call replaces the lines before. clear_progress_lines gives the overlay back what it held
// under them.
void show_progress_lines(const char* first, const char* second);
void clear_progress_lines();

// Display shut-down: the console font freed, the progress lines forgotten.
void text_drawing_shutdown();
// Back to load-time values: as shut-down, and a missing console font is reported again.
void text_drawing_reset();

}  // namespace video

// Text at character cell (column, row) of 6 x 13 pixels, offset by (200, 100); needs the renderer's
// text engine.
void draw_text_at_cell(const char* text, unsigned column, unsigned row);
