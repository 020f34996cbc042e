// The drivers' 8-bit canvas: every write clipped to the picture and its rows, whatever coordinates,
// colours or graphics a board's program hands it.
#include "game/indexed_canvas.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/case_names.h"

namespace {

// A 5 x 4 picture in rows of 8 bytes (3 bytes of padding each), with a guard row after it; every
// byte starts at 0xEE.
constexpr int width = 5, height = 4;
constexpr size_t pitch = 8;
constexpr Uint8 untouched = 0xEE;

class Canvas : public ::testing::Test {
 protected:
  std::vector<Uint8> bytes = std::vector<Uint8>(pitch * (height + 1), untouched);
  indexed_canvas canvas{bytes.data(), width, height, pitch};

  Uint8 at(int x, int y) const { return bytes[size_t(y) * pitch + size_t(x)]; }
  // The bytes written so far outside the picture (padding and guard row).
  int writes_outside() const {
    int n = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      const bool inside = i < pitch * height && i % pitch < size_t(width);
      if (!inside && bytes[i] != untouched) ++n;
    }
    return n;
  }
  int written_inside() const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += at(x, y) != untouched;
    return n;
  }
};

struct point_case {
  const char* name;
  int x, y;
  bool inside;
};
const point_case kPoints[] = {
    {"top left", 0, 0, true},          {"top right", width - 1, 0, true},
    {"bottom left", 0, height - 1, true}, {"bottom right", width - 1, height - 1, true},
    {"left of the picture", -1, 2, false}, {"right of the picture", width, 2, false},
    {"in the padding", int(pitch) - 1, 1, false}, {"above", 2, -1, false},
    {"below", 2, height, false},       {"far away", 1 << 30, -(1 << 30), false},
};

class CanvasPoints : public Canvas, public ::testing::WithParamInterface<point_case> {};

TEST_P(CanvasPoints, AreDrawnOnlyInsideThePicture) {
  const point_case& c = GetParam();
  canvas.put(c.x, c.y, 7);
  EXPECT_EQ(written_inside(), c.inside ? 1 : 0);
  if (c.inside) {
    EXPECT_EQ(at(c.x, c.y), 7);
  }
  EXPECT_EQ(writes_outside(), 0);
  canvas.fill_rect(c.x, c.y, 1, 1, 9);
  if (c.inside) {
    EXPECT_EQ(at(c.x, c.y), 9);
  }
  EXPECT_EQ(writes_outside(), 0);
}

INSTANTIATE_TEST_SUITE_P(Edges, CanvasPoints, ::testing::ValuesIn(kPoints), test_names::by_name());

// A 4 x 4 sprite placed past each edge keeps exactly its pixels inside.
struct block_case {
  const char* name;
  int x, y;
  int drawn;  // pixels that land inside
};
const block_case kBlocks[] = {
    {"past the left edge", -2, 0, 8},  {"past the right edge", 3, 0, 8}, {"past the top", 0, -3, 4},
    {"past the bottom", 0, 2, 8},      {"past a corner", -3, -3, 1},     {"wholly outside", 6, 0, 0},
};

class CanvasBlocks : public Canvas, public ::testing::WithParamInterface<block_case> {};

TEST_P(CanvasBlocks, KeepOnlyTheirPixelsInside) {
  const block_case& c = GetParam();
  canvas.draw_block(c.x, c.y, 4, 4, [](int column, int row) { return unsigned(row * 4 + column); });
  EXPECT_EQ(written_inside(), c.drawn);
  EXPECT_EQ(writes_outside(), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (at(x, y) != untouched) {
        EXPECT_EQ(at(x, y), (y - c.y) * 4 + (x - c.x)) << x << "," << y;
      }
}

INSTANTIATE_TEST_SUITE_P(Edges, CanvasBlocks, ::testing::ValuesIn(kBlocks), test_names::by_name());

TEST_F(Canvas, BlocksMirrorAndFlipAndSkipTheirTransparentPixels) {
  const auto colour = [](int column, int row) {
    return column == 1 && row == 1 ? indexed_canvas::none : unsigned(row * 2 + column);
  };
  canvas.draw_block(0, 0, 2, 2, colour, {.mirror = true, .flip = false});
  EXPECT_EQ(at(0, 0), 1);
  EXPECT_EQ(at(1, 0), 0);
  EXPECT_EQ(at(1, 1), 2);
  EXPECT_EQ(at(0, 1), untouched) << "the transparent pixel, mirrored";
  canvas.draw_block(3, 0, 2, 2, colour, {.mirror = false, .flip = true});
  EXPECT_EQ(at(3, 1), 0);
  EXPECT_EQ(at(3, 0), 2);
  EXPECT_EQ(at(4, 0), untouched);
}

// The overlay's palette has 256 colours: a larger index is dropped, not cut to another colour.
TEST_F(Canvas, AColourAbove255IsDropped) {
  canvas.put(1, 1, 256);
  canvas.put(2, 1, 0x1FF);
  canvas.fill_rect(0, 0, width, height, 300);
  canvas.draw_block(0, 0, 2, 2, [](int, int) { return 0x100u; });
  canvas.put_linear(0, 256);
  EXPECT_EQ(written_inside(), 0);
  canvas.put(1, 1, 255);
  EXPECT_EQ(at(1, 1), 255);
}

// Offsets counted in picture pixels run on from a row's end into the next row, in the rows of the
// surface; before the first and after the last pixel they are dropped.
TEST_F(Canvas, LinearOffsetsRunOnIntoTheNextRow) {
  canvas.put_linear(width - 1, 1);
  canvas.put_linear(width, 2);
  canvas.put_linear(width * height - 1, 3);
  canvas.put_linear(width * height, 4);
  canvas.put_linear(-1, 5);
  EXPECT_EQ(at(width - 1, 0), 1);
  EXPECT_EQ(at(0, 1), 2);
  EXPECT_EQ(at(width - 1, height - 1), 3);
  EXPECT_EQ(written_inside(), 3);
  EXPECT_EQ(writes_outside(), 0);
}

TEST_F(Canvas, FillCoversThePictureAndNoPadding) {
  canvas.fill(3);
  EXPECT_EQ(written_inside(), width * height);
  EXPECT_EQ(writes_outside(), 0);
}

// A sprite row read from graphics without its end marker stops after 32,768 pairs.
TEST(CanvasRows, ARowWithoutAnEndMarkerStopsAfterTheBound) {
  unsigned units = 0;
  EXPECT_FALSE(for_each_row_unit([&](unsigned) {
    ++units;
    return true;
  }));
  EXPECT_EQ(units, 32768u);
  units = 0;
  EXPECT_TRUE(for_each_row_unit([&](unsigned i) {
    ++units;
    return i < 2;
  }));
  EXPECT_EQ(units, 3u) << "the unit with the marker is the row's last";
}

TEST(CanvasSurfaces, FollowTheSurfacesPitchAndRefuseOtherDepths) {
  SDL_Surface* eight = SDL_CreateSurface(5, 3, SDL_PIXELFORMAT_INDEX8);
  ASSERT_NE(eight, nullptr);
  ASSERT_GT(eight->pitch, 5) << "rows are padded to a multiple of four";
  std::fill_n(static_cast<Uint8*>(eight->pixels), size_t(eight->pitch) * 3, Uint8(0));
  indexed_canvas canvas = indexed_canvas::of(eight);
  EXPECT_EQ(canvas.width(), 5);
  canvas.put_linear(5, 9);
  EXPECT_EQ(static_cast<Uint8*>(eight->pixels)[eight->pitch], 9);
  EXPECT_EQ(canvas.at(0, 1), 9);
  SDL_DestroySurface(eight);

  SDL_Surface* deep = SDL_CreateSurface(4, 4, SDL_PIXELFORMAT_ABGR8888);
  ASSERT_NE(deep, nullptr);
  indexed_canvas refused = indexed_canvas::of(deep);
  EXPECT_EQ(refused.width(), 0);
  refused.fill(1);
  refused.put(0, 0, 1);
  EXPECT_EQ(static_cast<Uint32*>(deep->pixels)[0], 0u);
  SDL_DestroySurface(deep);

  indexed_canvas none = indexed_canvas::of(nullptr);
  none.fill(1);
  none.put(0, 0, 1);
  EXPECT_EQ(none.at(0, 0), 0);
}

TEST(CanvasFormats, PlanarAndNibblePixels) {
  // Planes in order of significance: bit 7 of each plane byte is pixel 0.
  EXPECT_EQ(planar_pixel({0x80, 0x00, 0x80}, 7), 5u);
  EXPECT_EQ(planar_pixel({0x01, 0x01}, 0), 3u);
  EXPECT_EQ(planar_pixel({0x7F, 0x7F, 0x7F, 0x7F}, 7), 0u);
  const Uint8 row[] = {0x12, 0x3F};
  EXPECT_EQ(nibble_pixel(row, 0), 1u);
  EXPECT_EQ(nibble_pixel(row, 1), 2u);
  EXPECT_EQ(nibble_pixel(row, 2), 3u);
  EXPECT_EQ(nibble_pixel(row, 3), 15u);
}

}  // namespace

TEST(PlanarBlocks, AreBlankOnlyWithEveryByteOfEveryPlaneZero) {
  const Uint8 zeros[8] = {}, one_set[8] = {0, 0, 0, 0, 0, 0, 0, 0x10};
  EXPECT_TRUE(planar_block_blank({zeros, zeros, zeros}, 8));
  EXPECT_FALSE(planar_block_blank({zeros, one_set, zeros}, 8));
  EXPECT_TRUE(planar_block_blank({zeros, one_set, zeros}, 7)) << "only the rows asked for count";
}
