// The on-screen keyboard picture: its place on the output picture, and its drawing onto the overlay
// only when "-tq_keyboard" asked for it, over whatever the game's surface put there.
#include "video/aux_bezel.h"

#include <gtest/gtest.h>

#include "fake_game.h"
#include "video/overlay.h"
#include "video/pictures.h"
#include "video/video_flags.h"
#include "video/video_settings.h"
#include "video_test_support.h"

namespace {

using video_test::fake_game;
using video_test::VideoTest;

constexpr Uint8 key_r = 200, key_g = 100, key_b = 50;
int pictures_opened = 0;

// A keyboard picture of 10 x 4 opaque pixels of one colour.
SDL_Surface* fake_keyboard(const char*) {
  ++pictures_opened;
  SDL_Surface* s = SDL_CreateSurface(10, 4, SDL_PIXELFORMAT_ABGR8888);
  if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, key_r, key_g, key_b, 255));
  return s;
}

class AuxBezelTest : public VideoTest {
 protected:
  fake_game game;
  void SetUp() override {
    VideoTest::SetUp();
    pictures_opened = 0;
    video::set_game_link(&game);
    video::set_picture_loaders(nullptr, fake_keyboard);
    game.width = 160;
    game.height = 120;
  }
  static SDL_Color at(int x, int y) {
    SDL_Surface* s = video::overlay_surface();
    const Uint32 word = static_cast<const Uint32*>(s->pixels)[std::size_t(y) * std::size_t(s->pitch / 4) + std::size_t(x)];
    SDL_Color c;
    SDL_GetRGBA(word, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
  static bool is_key(const SDL_Color& c) { return c.r == key_r && c.g == key_g && c.b == key_b && c.a == 255; }
};

TEST(AuxBezelPlace, CentredAlongTheBottomAtTheDefaultScale) {
  EXPECT_EQ(video::place_aux_bezel(640, 480, 12, {0, 0}, 1000, 400).x, 178);
  const SDL_Rect r = video::place_aux_bezel(640, 480, 12, {0, 0}, 1000, 400);
  EXPECT_EQ(r.y, 367);
  EXPECT_EQ(r.w, 284) << "640 / 2.25";
  EXPECT_EQ(r.h, 113) << "the picture's shape";
  const SDL_Rect big = video::place_aux_bezel(640, 480, 25, {-10, 5}, 1000, 400);
  EXPECT_EQ(big.w, 432);
  EXPECT_EQ(big.h, 172);
  EXPECT_EQ(big.x, (640 - 432) / 2 - 10) << "moved by the layer's position";
  EXPECT_EQ(big.y, 480 - 172 + 5);
  const SDL_Rect none = video::place_aux_bezel(640, 480, 12, {0, 0}, 0, 0);
  EXPECT_EQ(none.w, 0);
}

TEST_F(AuxBezelTest, WithoutTheKeyboardOptionNothingIsLoadedOrDrawn) {
  ASSERT_TRUE(video::lr_init_display());
  EXPECT_EQ(pictures_opened, 0);
  EXPECT_FALSE(video::has_aux_bezel());
  EXPECT_EQ(video::get_aux_bezel_rect().w, 0);
  for (int y = 0; y < 120; y += 7) EXPECT_EQ(at(80, y).a, 0) << y;
}

TEST_F(AuxBezelTest, TheKeyboardIsDrawnAtItsPlaceAndAgainAfterEveryHandOver) {
  video::set_tq_keyboard(true);
  ASSERT_TRUE(video::lr_init_display());
  ASSERT_TRUE(video::has_aux_bezel());
  EXPECT_EQ(pictures_opened, 1);
  // In the 640 x 480 pointer space {178, 367, 284, 113}; on the 160 x 120 overlay columns 44..114,
  // rows 91..119.
  const SDL_Rect r = video::get_aux_bezel_rect();
  EXPECT_EQ(r.x, 178);
  EXPECT_EQ(r.y, 480 - 113);
  EXPECT_EQ(r.w, 284);
  EXPECT_EQ(r.h, 113);
  EXPECT_TRUE(is_key(at(80, 100)));
  EXPECT_TRUE(is_key(at(45, 119)));
  EXPECT_TRUE(is_key(at(114, 92)));
  EXPECT_EQ(at(80, 90).a, 0) << "above the keyboard";
  EXPECT_EQ(at(40, 110).a, 0) << "left of it";
  EXPECT_EQ(at(120, 110).a, 0) << "right of it";

  // A game surface handed over paints the whole overlay; the keyboard stays on top of it.
  SDL_Surface* frame = game.add_surface(SDL_PIXELFORMAT_ABGR8888);
  SDL_FillRect(frame, nullptr, SDL_MapRGBA(frame->format, 0, 0, 255, 255));
  video::vid_blit(frame);
  EXPECT_TRUE(is_key(at(80, 110)));
  EXPECT_EQ(at(80, 50).b, 255);
  EXPECT_FALSE(is_key(at(80, 50)));
  EXPECT_EQ(pictures_opened, 1) << "loaded once a run";
}

}  // namespace
