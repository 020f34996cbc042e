/*
 * Supplies an LDP-1450 line function that ignores its arguments and draws nothing.
 */
#include "video/text_drawing.h"

namespace video {
void draw_singleline_LDP1450(char*, int, int) {}
}  // namespace video
