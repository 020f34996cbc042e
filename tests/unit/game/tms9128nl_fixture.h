// A cliff-family board's video chip as its tests drive it: a game with one 8-bit 320x240 overlay,
// the chip's ports, and a picture model the tests fill from the pattern bytes they wrote.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "unit/video/fake_game.h"
#include "platform/sdl3.h"
#include "video/palette.h"
#include "game/chips/tms9128nl.h"
#include "unit/video/video_test_support.h"

namespace video_test {

using tms_picture = std::vector<Uint8>;
using pattern8 = std::array<Uint8, 8>;

class Tms9128nlTest : public VideoTest {
 protected:
  static constexpr int W = tms9128nl::picture_width, H = tms9128nl::picture_height;
  fake_game game;
  // On the heap: the chip holds its whole video memory and picture.
  std::unique_ptr<tms9128nl::video_chip> owned = std::make_unique<tms9128nl::video_chip>();
  tms9128nl::video_chip& vdp = *owned;
  tms9128nl::chip_state& chip = vdp.state();

  void SetUp() override {
    VideoTest::SetUp();
    game.bpp = 8;
    game.add_surface(SDL_PIXELFORMAT_INDEX8);
    video::set_game_link(&game);
    ASSERT_TRUE(palette::initialize(256));
    vdp.palette_calculate();
  }

  // The chip as the next board made would have it.
  void power_on() { chip = tms9128nl::chip_state{}; }
  // Register n takes v: the value first, then the register number with bit 7.
  void reg(unsigned n, Uint8 v) {
    vdp.write_port1(v);
    vdp.write_port1(Uint8(0x80 | n));
  }
  // Both address counters to a; bit 6 marks a write set-up.
  void address(unsigned a) {
    vdp.write_port1(Uint8(a & 0xFF));
    vdp.write_port1(Uint8(0x40 | (a >> 8 & 0x3F)));
  }
  void poke(unsigned a, Uint8 v) {
    address(a);
    vdp.write_port0(v);
  }
  void poke_pattern(unsigned a, const pattern8& p) {
    address(a);
    for (Uint8 b : p) vdp.write_port0(b);
  }
  // The game's border rows, as the chip reads them at its reset.
  void use_stretch(int stretch) {
    game.stretch = stretch;
    vdp.reset();
  }
  void text_mode() { reg(1, 0x50); }
  void graphics_ii() {
    reg(0, 0x02);
    reg(1, 0x40);
  }

  const Uint8* picture() const { return chip.picture; }
  tms_picture picture_copy() const { return tms_picture(picture(), picture() + W * H); }

  // What the chip should show: a cell's pattern at pixel (x, y), clipped to the picture.
  static void stamp(tms_picture& pic, int x, int y, const pattern8& p, Uint8 ink, Uint8 paper) {
    for (int r = 0; r < 8; ++r)
      for (int i = 0; i < 8; ++i) {
        const int px = x + i, py = y + r;
        if (px >= 0 && px < W && py >= 0 && py < H) pic[std::size_t(py * W + px)] = (p[std::size_t(r)] << i & 0x80) ? ink : paper;
      }
  }
  static tms_picture blank_picture(Uint8 fill = 0) { return tms_picture(std::size_t(W * H), fill); }

  // The overlay the repaint filled, row by row through its pitch.
  tms_picture overlay_rows(int width) const {
    SDL_Surface* s = game.surfaces[std::size_t(game.active)];
    tms_picture out;
    for (int y = 0; y < H; ++y) {
      const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
      out.insert(out.end(), row, row + width);
    }
    return out;
  }
  static SDL_Color colour(unsigned index) { return palette::colors()[index]; }
};

inline bool same_rgb(SDL_Color c, Uint8 r, Uint8 g, Uint8 b) { return c.r == r && c.g == g && c.b == b; }

// Patterns with every bit position used and rows unlike one another.
inline pattern8 pattern_for(Uint8 seed) {
  pattern8 p{};
  for (int r = 0; r < 8; ++r) p[std::size_t(r)] = Uint8(seed * 37 + r * 29 + (r & 1 ? 0x81 : 0x18));
  return p;
}

}  // namespace video_test
