/*
 * Checks the colour table that 8-bit game surfaces share. Initialising sets its size, colour and
 * transparency calls edit it and mark it changed, and finalize copies it to the linked game's
 * surfaces and clears the mark. Many tests finalize once before the step they examine, so that
 * changed() answers for that step alone.
 */
#include "video/palette.h"

#include <gtest/gtest.h>

#include "fake_game.h"
#include "video_test_support.h"

namespace {

using video_test::fake_game;
using video_test::VideoTest;

// Two indexed surfaces are added, so a test can tell whether colours reach more than the first
// one.
class PaletteTest : public VideoTest {
 protected:
  fake_game game;
  void SetUp() override {
    VideoTest::SetUp();
    game.width = 8, game.height = 8;
    game.add_surface(SDL_PIXELFORMAT_INDEX8);
    game.add_surface(SDL_PIXELFORMAT_INDEX8);
    video::set_game_link(&game);
  }
  // Reads the colour from the surface's own palette, not from the module's table, so it shows only
  // what has been pushed. The index is not checked.
  SDL_Color surface_colour(int surface, int index) {
    return game.surfaces[std::size_t(surface)]->format->palette->colors[index];
  }
};

TEST_F(PaletteTest, InitializeGivesOpaqueBlackAndATransparentFirstEntry) {
  ASSERT_TRUE(palette::initialize(256));
  ASSERT_EQ(palette::colors().size(), 256u);
  EXPECT_EQ(palette::colors()[0].a, 0);
  EXPECT_EQ(palette::colors()[1].a, 255);
  EXPECT_EQ(game.surfaces[1]->format->palette->ncolors, 256);
}

// The size is refused before the table is touched: both the 16 entries and the colour set earlier
// survive the failed call.
TEST_F(PaletteTest, MoreThan256ColoursFailsAndKeepsTheTable) {
  ASSERT_TRUE(palette::initialize(16));
  palette::set_color(3, SDL_Color{1, 2, 3, 255});
  EXPECT_FALSE(palette::initialize(257));
  EXPECT_TRUE(logged("Too many colors 257 > 256!"));
  EXPECT_EQ(palette::colors().size(), 16u);
  EXPECT_EQ(palette::colors()[3].g, 2);
}

// Only red, green and blue are compared. Entry 5 is already black, so black with alpha 7 is
// dropped and the entry keeps its alpha of 255, while a green of 9 counts as a change.
TEST_F(PaletteTest, SameRgbWithAnotherAlphaIsNoChange) {
  ASSERT_TRUE(palette::initialize(8));
  palette::finalize();
  palette::set_color(5, SDL_Color{0, 0, 0, 7});
  EXPECT_FALSE(palette::changed());
  EXPECT_EQ(palette::colors()[5].a, 255);
  palette::set_color(5, SDL_Color{0, 9, 0, 7});
  EXPECT_TRUE(palette::changed());
}

TEST_F(PaletteTest, FinalizePushesColoursToEverySurfaceOnlyAfterAChange) {
  ASSERT_TRUE(palette::initialize(8));
  palette::set_color(2, SDL_Color{10, 20, 30, 255});
  palette::finalize();
  EXPECT_EQ(surface_colour(0, 2).g, 20);
  EXPECT_EQ(surface_colour(1, 2).b, 30);
  // Transparency travels with the colours, so entry 0 arrives see-through on the second surface
  // too.
  EXPECT_EQ(surface_colour(1, 0).a, 0);
  EXPECT_FALSE(palette::changed());
  palette::set_transparency(3, false);
  EXPECT_FALSE(palette::changed()) << "already solid";
}

// A colour turning see-through, or solid again, is a visible change of its own: it reaches the
// surfaces at the next finalize, without waiting for some colour to change.
TEST_F(PaletteTest, TransparencyReachesTheSurfacesAtTheNextFinalize) {
  ASSERT_TRUE(palette::initialize(8));
  palette::finalize();
  EXPECT_EQ(surface_colour(0, 0).a, 0) << "entry 0 is transparent from the first finalize on";
  palette::set_transparency(3, true);
  EXPECT_TRUE(palette::changed());
  palette::finalize();
  EXPECT_EQ(surface_colour(0, 3).a, 0);
  EXPECT_EQ(surface_colour(1, 3).a, 0);
  // The opposite direction: entry 0, transparent by default, becomes solid on the surfaces after
  // the next finalize.
  palette::set_transparency(0, false);
  palette::finalize();
  EXPECT_EQ(surface_colour(1, 0).a, 255);
}

// Without a linked game there is nothing to copy to, but the mark must still be cleared, or the
// change would stay pending.
TEST_F(PaletteTest, WithoutGameSurfacesFinalizeOnlyClearsTheMark) {
  video::set_game_link(nullptr);
  ASSERT_TRUE(palette::initialize(4));
  palette::set_color(1, SDL_Color{1, 1, 1, 255});
  palette::finalize();
  EXPECT_FALSE(palette::changed());
}

// Valid indices end one below the table's size. With 4 colours, 4 and 200 are refused and leave no
// change mark.
TEST_F(PaletteTest, OutOfRangeIndexIsRefused) {
  ASSERT_TRUE(palette::initialize(4));
  palette::finalize();
  palette::set_color(4, SDL_Color{1, 1, 1, 255});
  palette::set_transparency(200, true);
  EXPECT_FALSE(palette::changed());
  EXPECT_TRUE(logged("palette index 4 beyond the 4 colours"));
  ASSERT_TRUE(palette::initialize(256));
  palette::finalize();
  // Cut to eight bits, 256 would become 0 and turn the black first entry grey. The clear mark and
  // the log line show that the full index is checked.
  palette::set_color(256, SDL_Color{1, 1, 1, 255});
  EXPECT_FALSE(palette::changed());
  EXPECT_TRUE(logged("palette index 256 beyond the 256 colours"));
  palette::shutdown();
  EXPECT_TRUE(palette::colors().empty());
}

}  // namespace
