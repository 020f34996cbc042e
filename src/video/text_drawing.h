// Text drawn on the game's overlay.
#pragma once

namespace video {

// Draws one line of player text on the active overlay with the LDP-1450 character font (16 x 16
// cells, 15 pixels apart). An empty text is replaced in place by 11 spaces and a shorter one is
// padded in place with spaces.
void draw_singleline_LDP1450(char* text, int x, int y);

}  // namespace video
