// The disc-frame code: every picture of a generated test disc carries its own disc frame number
// as a row of large black and white blocks across the middle of the picture, so that any test can
// ask which disc frame a decoded or composed picture shows. The blocks are big enough to survive
// MPEG-2 compression and scaling.
//
// Layout: 19 equal cells across the full width, in a band from 5/12 to 7/12 of the height: a
// white and a black marker cell, 16 bits of the frame number (most significant first, white for
// one) and an even-parity cell.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test_media {

constexpr int no_frame_code = -1;
constexpr int max_frame_code = 0xFFFF;
constexpr uint8_t code_black_y = 16;
constexpr uint8_t code_white_y = 235;

// Paints the code of `frame` into a Y plane (video range: 16 black, 235 white).
void paint_frame_code(uint8_t* y_plane, int width, int height, int pitch, int frame);
// True for pixels inside the code band, whose chroma a painter should keep neutral.
bool in_frame_code_band(int y, int height);

// The disc frame number on the picture, or no_frame_code when the picture carries no clear code.
int read_frame_code(const uint8_t* y_plane, int width, int height, int pitch);
int read_frame_code_xrgb(const uint32_t* pixels, int width, int height, size_t pitch_bytes);

// The frames a run of pictures showed, as runs ("25x3 26x2 ..."): what a failing test prints.
std::string frame_runs(const std::vector<int>& shown);

}  // namespace test_media
