#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/thread_start.h"
#include "video/compose_kernels.h"
#include "video/compose_pool.h"
#include "video/compositor_internal.h"
#include "video/lr_frame.h"
#include "frame_fixtures.h"
#include "video_test_support.h"

namespace {

using video_test::picture;
using video_test::rgba_overlay;
using video_test::VideoTest;
namespace kernels = video::compose_kernels;

struct yuv_case {
  int y, u, v;
  uint32_t rgb;
};

TEST(ComposeArithmetic, FixedPointYuvToXrgb) {
  const yuv_case cases[] = {
      {16, 128, 128, 0x000000},   // black
      {235, 128, 128, 0xFEFEFE},  // L just below 255 x 65536
      {255, 128, 128, 0xFFFFFF},  // clamped
      {29, 235, 107, 0x0000E6},   // the blue blank
      {212, 128, 128, 0xE4E4E4},  // the flash
  };
  for (const yuv_case& c : cases) {
    EXPECT_EQ(kernels::yuv_to_xrgb(c.y, c.u, c.v), c.rgb) << c.y << "," << c.u << "," << c.v;
    picture pic(2, 2, uint8_t(c.y), uint8_t(c.u), uint8_t(c.v));
    lr_frame f;
    pic.describe(f);
    const uint32_t* out = video::lr_compose_cpu(f);
    ASSERT_NE(out, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.rgb);
  }
}

TEST(ComposeArithmetic, HalfAlphaBlendTruncates) {
  const uint8_t overlay[4] = {200, 100, 7, 128};
  const uint32_t video = 0x0A0B0C;
  const uint32_t expected = uint32_t((200 * 128 + 0x0A * 127) / 255) << 16 |
                            uint32_t((100 * 128 + 0x0B * 127) / 255) << 8 | uint32_t((7 * 128 + 0x0C * 127) / 255);
  EXPECT_EQ(kernels::blend_pixel(video, overlay), expected);
  const uint8_t clear[4] = {1, 2, 3, 0}, opaque[4] = {1, 2, 3, 255};
  EXPECT_EQ(kernels::blend_pixel(video, clear), video);
  EXPECT_EQ(kernels::blend_pixel(video, opaque), 0x010203u);
}

TEST(ComposeArithmetic, VectorBlendMatchesPortableForEveryAlpha) {
  std::mt19937 rng(11);
  for (const kernels::kernel_form& form : kernels::vector_forms()) {
    for (int width : {7, 37, 64}) {
      for (int alpha = 0; alpha < 256; ++alpha) {
        std::vector<uint32_t> overlay(width), video(width), a(width), b(width);
        for (auto& p : overlay) p = uint32_t(alpha) << 24 | (rng() & 0xFFFFFF);  // bytes R, G, B, A
        for (auto& p : video) p = rng() & 0xFFFFFF;
        kernels::blend_row_portable(video.data(), overlay.data(), a.data(), width);
        form.blend(video.data(), overlay.data(), b.data(), width);
        ASSERT_EQ(a, b) << form.name << " alpha " << alpha;
      }
    }
  }
}

TEST(ComposeArithmetic, VectorStretchMatchesPortable) {
  std::mt19937 rng(5);
  for (const kernels::kernel_form& form : kernels::vector_forms()) {
    for (int row_len : {7, 320, 330}) {
      std::vector<uint32_t> row(row_len);
      for (auto& p : row) p = rng();
      for (int width : {5, 16, 100, 640, 719}) {
        for (int src_w : {1, row_len / 2, row_len}) {
          std::vector<int32_t> columns(width);
          const int src_x = (row_len - src_w) / 3;
          for (int x = 0; x < width; ++x) columns[x] = int32_t(src_x + int64_t(x) * src_w / width);
          std::vector<uint32_t> a(width), b(width);
          kernels::stretch_row_portable(row.data(), row_len, columns.data(), a.data(), width);
          form.stretch(row.data(), row_len, columns.data(), b.data(), width);
          ASSERT_EQ(a, b) << form.name << " " << row_len << " " << width << " " << src_w;
        }
      }
    }
  }
}

TEST(ComposeArithmetic, AlphaBitsMatchPortableAtEveryLength) {
  struct vector_form {
    const char* name;
    bool runs;
    void (*bits)(const uint32_t*, int, uint64_t*);
  };
  const vector_form forms[] = {
      {"avx2", __builtin_cpu_supports("avx2") != 0, kernels::alpha_bits_avx2},
      {"avx512", __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"), kernels::alpha_bits_avx512},
      {"fastest", true, kernels::alpha_bits},
  };
  std::mt19937 rng(3);
  for (int count = 0; count <= 200; ++count) {
    std::vector<uint32_t> row(std::size_t(count) + 1);
    for (auto& p : row) p = (rng() % 5 == 0 ? uint32_t(rng() % 256) << 24 : 0) | (rng() & 0xFFFFFF);
    std::vector<uint64_t> a(4, ~uint64_t(0));
    kernels::alpha_bits_portable(row.data() + 1, count, a.data());  // rows need not be aligned
    for (const vector_form& form : forms) {
      if (!form.runs) continue;
      std::vector<uint64_t> b(4, ~uint64_t(0));
      form.bits(row.data() + 1, count, b.data());
      ASSERT_EQ(a, b) << form.name << " " << count;
    }
  }
}

class CompositorTest : public VideoTest {};

TEST_F(CompositorTest, OverlayIsStretchedOverTheWholeOutput) {
  picture pic(720, 480);
  rgba_overlay ov(330, 250);
  // Each overlay pixel names its own column and row.
  for (int y = 0; y < ov.h; ++y)
    for (int x = 0; x < ov.w; ++x) ov.set(x, y, uint8_t(x), uint8_t(x >> 8), uint8_t(y), 255);
  const SDL_Rect src = {5, 3, 320, 240};
  lr_frame f;
  pic.describe(f);
  ov.attach(f, src);
  const uint32_t* out = video::lr_compose_cpu(f);
  ASSERT_NE(out, nullptr);
  auto column_of = [](uint32_t px) { return int((px >> 16) & 0xFF) | int((px >> 8) & 0xFF) << 8; };
  auto row_of = [](uint32_t px) { return int(px & 0xFF); };
  EXPECT_EQ(column_of(out[719]), src.x + 319);
  EXPECT_EQ(column_of(out[0]), src.x);
  EXPECT_EQ(column_of(out[9]), src.x + 9 * 320 / 720);
  for (int r : {0, 1, 2, 3, 301, 479}) EXPECT_EQ(row_of(out[std::size_t(r) * 720]), src.y + r / 2) << "row " << r;
}

TEST_F(CompositorTest, HalfTransparentOverlayBlendsOverVideo) {
  picture pic(4, 2, 235);  // 0xFEFEFE
  rgba_overlay ov(2, 1);
  ov.set(0, 0, 0, 0, 0, 128);  // half-transparent black
  ov.set(1, 0, 9, 9, 9, 0);    // transparent
  lr_frame f;
  pic.describe(f);
  ov.attach(f, {0, 0, 2, 1});
  const uint32_t* out = video::lr_compose_cpu(f);
  const uint32_t half = uint32_t((0 * 128 + 0xFE * 127) / 255);
  EXPECT_EQ(out[0], half << 16 | half << 8 | half);
  EXPECT_EQ(out[1], half << 16 | half << 8 | half);
  EXPECT_EQ(out[2], 0xFEFEFEu);
  EXPECT_EQ(out[7], 0xFEFEFEu);
}

// New video is blended without keeping it; the first overlay-only change converts the still
// picture's planes again and keeps the video, which the changes after it reuse without reading the
// planes. Without the planes, nothing holds that video: the overlay shows over black.
TEST_F(CompositorTest, OverlayOnlyChangesConvertTheStillPictureOnceThenReuseIt) {
  for (const bool planes_at_first_change : {true, false}) {
    picture first(8, 4, 235);
    rgba_overlay ov(8, 4);
    ov.set(0, 0, 9, 9, 9, 1);  // the overlay shows in the first block
    lr_frame f;
    first.describe(f);
    ov.attach(f, {0, 0, 8, 4});
    video::lr_compose_cpu(f);

    const uint32_t under = planes_at_first_change ? 0xFEFEFEu : 0u;
    const uint32_t corner = kernels::blend_pixel(under, ov.at(0, 0));
    for (int change = 1; change <= 3; ++change) {
      ov.set(3, 2, uint8_t(change), 2, 3, 255);
      lr_frame g;
      first.describe(g);
      g.video_new = false;
      if (change > 1 || !planes_at_first_change) g.y = g.u = g.v = nullptr;
      ov.attach(g, {0, 0, 8, 4});
      const uint32_t* out = video::lr_compose_cpu(g);
      EXPECT_EQ(out[0], corner) << "change " << change;
      EXPECT_EQ(out[1], under) << "change " << change;
      EXPECT_EQ(out[2 * 8 + 3], uint32_t(change) << 16 | 0x0203u) << "change " << change;
    }
    video::lr_compose_reset();
  }
}

// Rows that showed no overlay keep their video only in the output; a later overlay-only change
// that covers them, uncovers others, or both, must still blend over the right video.
TEST_F(CompositorTest, OverlayMovingOverRowsThatShowedNoneBlendsOverTheirVideo) {
  std::mt19937 rng(17);
  picture pic(70, 12);
  for (auto& s : pic.y) s = uint8_t(rng());
  for (auto& s : pic.u) s = uint8_t(rng());
  for (auto& s : pic.v) s = uint8_t(rng());
  std::vector<uint32_t> video(70 * 12);
  for (int r = 0; r < 12; ++r)
    for (int x = 0; x < 70; ++x)
      video[std::size_t(r) * 70 + x] =
          kernels::yuv_to_xrgb(pic.y[std::size_t(r) * 70 + x], pic.u[std::size_t(r / 2) * 35 + x / 2],
                               pic.v[std::size_t(r / 2) * 35 + x / 2]);
  // Overlay rows (one per output row) visible in turn: first rows 0-5, then 3-8, then none, then all.
  rgba_overlay ov(35, 12);
  auto show_rows = [&](int from, int to) {
    for (int r = 0; r < 12; ++r)
      for (int x = 0; x < 35; ++x)
        ov.set(x, r, uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), r >= from && r < to ? uint8_t(rng() | 1) : 0);
  };
  show_rows(0, 6);
  lr_frame f;
  pic.describe(f);
  ov.attach(f, {0, 0, 35, 12});
  video::lr_compose_cpu(f);
  // The first change converts the still picture again (see above); the others find its video in
  // the cache and the output.
  const int spans[][2] = {{3, 9}, {0, 0}, {0, 12}, {5, 6}};
  for (const auto& span : spans) {
    show_rows(span[0], span[1]);
    lr_frame g;
    pic.describe(g);
    g.video_new = false;
    if (&span != &spans[0]) g.y = g.u = g.v = nullptr;
    ov.attach(g, {0, 0, 35, 12});
    const uint32_t* out = video::lr_compose_cpu(g);
    for (int r = 0; r < 12; ++r)
      for (int x = 0; x < 70; ++x)
        ASSERT_EQ(out[std::size_t(r) * 70 + x], kernels::blend_pixel(video[std::size_t(r) * 70 + x], ov.at(x / 2, r)))
            << "rows " << span[0] << "-" << span[1] << " at " << x << "," << r;
  }
}

// A picture of another shape but as many pixels, without new video, shows the cache as it is:
// after a plain picture, and after an overlay that showed in some blocks only (the video then
// split between the cache and the output).
TEST_F(CompositorTest, ReshapedPictureWithoutVideoShowsTheCacheAsItIs) {
  struct reshape_case {
    int w, h, new_w, new_h;
    bool sparse_overlay;
  };
  for (const reshape_case c : {reshape_case{8, 4, 4, 8, false}, reshape_case{70, 4, 140, 2, true}}) {
    const std::size_t n = std::size_t(c.w) * c.h;
    picture pic(c.w, c.h);
    for (std::size_t i = 0; i < pic.y.size(); ++i) pic.y[i] = uint8_t(20 + i);
    lr_frame plain;
    pic.describe(plain);
    const uint32_t* first = video::lr_compose_cpu(plain);
    const std::vector<uint32_t> video(first, first + n);
    rgba_overlay ov(c.w, c.h);
    if (c.sparse_overlay) {
      ov.set(40, 1, 255, 255, 255, 255);  // the second block of row 1 only
      lr_frame f;
      pic.describe(f);
      ov.attach(f, {0, 0, c.w, c.h});
      video::lr_compose_cpu(f);
      f.video_new = false;  // an overlay-only change keeps the video under the overlay
      video::lr_compose_cpu(f);
    }
    lr_frame g;
    g.w = c.new_w, g.h = c.new_h, g.changed = true, g.has_video = true;
    const uint32_t* out = video::lr_compose_cpu(g);
    EXPECT_EQ(std::vector<uint32_t>(out, out + n), video) << c.w << "x" << c.h;
  }
}

// Whole compositions of random pictures against the per-pixel formula, through every kernel form
// this CPU runs: odd and even sizes, overlays stretched and shrunk, with clear, opaque, half and
// random alphas, and sparse overlays (a few small rectangles on clear) that show in some blocks of
// a row and not in others; each sparse overlay then moves, over the cached video, twice.
struct random_geometry {
  int w, h;
  SDL_Rect src;
};

void fill_overlay(rgba_overlay& ov, int alpha_kind, std::mt19937& rng) {
  for (int y = 0; y < ov.h; ++y)
    for (int x = 0; x < ov.w; ++x) {
      const uint8_t alphas[4] = {0, 255, 128, uint8_t(rng())};
      ov.set(x, y, uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), alpha_kind < 4 ? alphas[alpha_kind] : 0);
    }
  if (alpha_kind < 4) return;
  for (int n = 0; n < 3; ++n) {
    const int x0 = int(rng() % ov.w), y0 = int(rng() % ov.h);
    const int x1 = std::min(ov.w, x0 + 1 + int(rng() % 9)), y1 = std::min(ov.h, y0 + 1 + int(rng() % 5));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) ov.at(x, y)[3] = uint8_t(1 + rng() % 255);
  }
}

constexpr int sparse_kind = 4;

void expect_composition_matches(const uint32_t* out, const picture& pic, rgba_overlay& ov, const random_geometry& g,
                                 const char* form, int step) {
  const int cw = g.w / 2, ch = g.h / 2;
  const bool chroma = cw > 0 && ch > 0;
  for (int r = 0; r < g.h; ++r) {
    for (int x = 0; x < g.w; ++x) {
      const std::size_t c = chroma ? std::size_t(std::min(r / 2, ch - 1)) * cw + std::min(x / 2, cw - 1) : 0;
      const uint32_t video =
          kernels::yuv_to_xrgb(pic.y[std::size_t(r) * g.w + x], chroma ? pic.u[c] : 128, chroma ? pic.v[c] : 128);
      const int ox = g.src.x + int(int64_t(x) * g.src.w / g.w), oy = g.src.y + int(int64_t(r) * g.src.h / g.h);
      ASSERT_EQ(out[std::size_t(r) * g.w + x], kernels::blend_pixel(video, ov.at(ox, oy)))
          << form << " " << g.w << "x" << g.h << " step " << step << " at " << x << "," << r;
    }
  }
}

// The sparse overlay moves over the cached video; with move_every_overlay, every overlay does.
void expect_random_compositions_match(const random_geometry& g, std::mt19937& rng, const char* form,
                                      bool move_every_overlay = false) {
  for (int alpha_kind = 0; alpha_kind <= sparse_kind; ++alpha_kind) {
    picture pic(g.w, g.h);
    for (auto& s : pic.y) s = uint8_t(rng());
    for (auto& s : pic.u) s = uint8_t(rng());
    for (auto& s : pic.v) s = uint8_t(rng());
    rgba_overlay ov(g.src.x + g.src.w + 2, g.src.y + g.src.h + 1);
    fill_overlay(ov, alpha_kind, rng);
    lr_frame f;
    pic.describe(f);
    ov.attach(f, g.src);
    expect_composition_matches(video::lr_compose_cpu(f), pic, ov, g, form, alpha_kind);
    if (::testing::Test::HasFatalFailure() || (alpha_kind != sparse_kind && !move_every_overlay)) continue;
    for (int move = 1; move <= 2; ++move) {  // only the overlay changes
      fill_overlay(ov, sparse_kind, rng);
      f.video_new = false;
      if (move == 2) f.y = f.u = f.v = nullptr;  // the first move kept the video
      ov.attach(f, g.src);
      expect_composition_matches(video::lr_compose_cpu(f), pic, ov, g, form, alpha_kind + move);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// The vector forms this CPU runs and the portable one.
std::vector<kernels::kernel_form> every_form() {
  std::vector<kernels::kernel_form> forms = kernels::vector_forms();
  forms.push_back(
      {"portable", kernels::blend_row_portable, kernels::stretch_row_portable, kernels::convert_blend_portable, {}});
  return forms;
}

TEST_F(CompositorTest, RandomPicturesMatchThePerPixelFormula) {
  const random_geometry cases[] = {{640, 480, {0, 0, 320, 240}}, {97, 31, {3, 2, 40, 20}},   {33, 7, {0, 0, 100, 9}},
                                   {130, 66, {1, 1, 130, 66}},   {64, 16, {10, 0, 200, 16}}, {1, 1, {0, 0, 1, 1}},
                                   {40, 1, {0, 0, 20, 1}},       {719, 13, {5, 3, 320, 7}},  {31, 6, {0, 0, 31, 6}},
                                   {32, 4, {0, 0, 16, 4}},       {65, 4, {2, 0, 61, 4}},     {96, 8, {0, 0, 200, 8}}};
  std::mt19937 rng(42);
  const std::vector<kernels::kernel_form> forms = every_form();
  for (const kernels::kernel_form& form : forms) {
    video::compose_use_form(&form);
    for (const random_geometry& g : cases) {
      expect_random_compositions_match(g, rng, form.name);
      if (HasFatalFailure()) break;
    }
    if (HasFatalFailure()) break;
  }
  video::compose_use_form(nullptr);
}

// A picture large enough for its cache to be written past the processor's caches under a full
// overlay, with a width that starts some rows on a cache line and others not; the overlay's moves
// read it back.
TEST_F(CompositorTest, LargePictureWithStreamedCacheMatchesThePerPixelFormula) {
  std::mt19937 rng(7);
  for (const kernels::kernel_form& form : kernels::vector_forms()) {
    video::compose_use_form(&form);
    expect_random_compositions_match({1540, 1030, {0, 0, 320, 240}}, rng, form.name, true);
    if (HasFatalFailure()) break;
  }
  video::compose_use_form(nullptr);
}

// Overlays of a game: opaque or half-transparent shapes with holes on clear, standing still over
// several frames of new video (their prepared rows are kept from frame to frame), then moved and
// still again. Shapes sit on block edges, are one column wide, fill one block of a row, share rows
// with shapes of another alpha (opaque rows take select words, the others planes), or fill most of
// the overlay (too much to keep).
struct still_shape {
  int x, y, w, h;
  uint8_t alpha;  // 0: random
};

void paint_shapes(rgba_overlay& ov, const std::vector<still_shape>& shapes, int shift, std::mt19937& rng) {
  std::fill(ov.px.begin(), ov.px.end(), 0);
  for (const still_shape& s : shapes)
    for (int y = s.y; y < std::min(s.y + s.h, ov.h); ++y)
      for (int x = s.x + shift; x < std::min(s.x + shift + s.w, ov.w); ++x)
        if (rng() % 3 != 0) ov.set(x, y, uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), s.alpha ? s.alpha : rng() | 1);
}

TEST_F(CompositorTest, StillOverlayOverNewVideoMatchesThePerPixelFormula) {
  struct still_case {
    random_geometry g;
    std::vector<still_shape> shapes;
  };
  const std::vector<still_shape> game = {{4, 2, 60, 12, 255},  {250, 2, 60, 12, 255}, {150, 200, 16, 16, 255},
                                         {15, 60, 2, 16, 255}, {47, 90, 1, 9, 128},   {200, 120, 16, 16, 0},
                                         {64, 150, 16, 1, 255}, {319, 230, 1, 10, 255}, {100, 60, 8, 6, 128}};
  const still_case cases[] = {
      {{640, 480, {0, 0, 320, 240}}, game},
      {{719, 301, {5, 3, 315, 237}}, game},
      {{130, 66, {1, 1, 130, 66}}, {{31, 5, 3, 40, 255}, {96, 0, 33, 66, 0}}},
      {{33, 70, {0, 0, 100, 9}}, {{10, 1, 20, 3, 255}}},  // shrunk
      {{640, 480, {0, 0, 320, 240}}, {{0, 0, 320, 200, 0}}},
  };
  std::mt19937 rng(5);
  const std::vector<kernels::kernel_form> forms = every_form();
  for (const kernels::kernel_form& form : forms) {
    video::compose_use_form(&form);
    for (const still_case& c : cases) {
      const random_geometry& g = c.g;
      rgba_overlay ov(g.src.x + g.src.w + 2, g.src.y + g.src.h + 1);
      picture pic(g.w, g.h);
      for (int step = 0; step < 7; ++step) {
        for (auto* plane : {&pic.y, &pic.u, &pic.v})
          for (auto& s : *plane) s = uint8_t(rng());
        lr_frame f;
        pic.describe(f);
        ov.attach(f, g.src);
        const bool moved = step == 0 || step == 4;  // the overlay changes; still on the other frames
        if (moved) paint_shapes(ov, c.shapes, step, rng);
        f.overlay_changed = moved;
        expect_composition_matches(video::lr_compose_cpu(f), pic, ov, g, form.name, step);
        if (HasFatalFailure()) break;
      }
      if (HasFatalFailure()) break;
    }
    if (HasFatalFailure()) break;
  }
  video::compose_use_form(nullptr);
}

// A game's overlay changing a few rows at a time, each frame telling which rows changed: rows at
// the top and bottom edges and in the middle, rows that become clear and rows that become shown,
// over new video or over the cached video alone, with still frames between.
struct row_change {
  int first, count;  // overlay surface rows; count 0: the overlay stands still
  enum { clear, sprite, scattered } kind;
  bool video_new;
};

void change_rows(rgba_overlay& ov, const row_change& c, std::mt19937& rng) {
  const int x0 = int(rng() % uint32_t(ov.w));
  for (int y = std::max(c.first, 0); y < std::min(c.first + c.count, ov.h); ++y)
    for (int x = 0; x < ov.w; ++x) {
      const bool shows = c.kind == row_change::scattered ? rng() % 7 == 0
                                                         : c.kind == row_change::sprite && x >= x0 && x < x0 + 16;
      ov.set(x, y, uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), shows ? uint8_t(rng() | 1) : 0);
    }
}

TEST_F(CompositorTest, OverlayRowsChangedAloneMatchThePerPixelFormula) {
  const std::vector<still_shape> game = {{4, 2, 60, 12, 255}, {150, 200, 16, 16, 255}, {47, 90, 1, 9, 128},
                                         {200, 120, 16, 16, 0}, {319, 230, 1, 10, 255}};
  const random_geometry geometries[] = {
      {640, 480, {0, 0, 320, 240}}, {719, 301, {5, 3, 315, 237}}, {33, 70, {0, 0, 100, 9}}};
  std::mt19937 rng(9);
  for (const kernels::kernel_form& form : every_form()) {
    video::compose_use_form(&form);
    for (const random_geometry& g : geometries) {
      rgba_overlay ov(g.src.x + g.src.w + 2, g.src.y + g.src.h + 1);
      const int mid = ov.h / 2, last = ov.h - 1;
      const row_change frames[] = {
          {0, ov.h, row_change::clear, true},  // replaced by the game's shapes below
          {0, 0, row_change::clear, true},
          {0, 3, row_change::sprite, true},
          {last - 2, 3, row_change::sprite, false},
          {mid, 16, row_change::sprite, true},
          {0, 0, row_change::clear, true},
          {mid, 16, row_change::clear, true},
          {mid - 4, 12, row_change::scattered, false},
          {0, 0, row_change::clear, true},
          {0, 1, row_change::clear, true},
          {last, 1, row_change::scattered, true},
          {last, 1, row_change::clear, true},
          {0, 0, row_change::clear, true},
      };
      picture pic(g.w, g.h);
      int step = 0;
      bool video_kept = false;  // by an overlay-only change since the last new video
      for (const row_change& c : frames) {
        if (c.video_new)
          for (auto* plane : {&pic.y, &pic.u, &pic.v})
            for (auto& s : *plane) s = uint8_t(rng());
        lr_frame f;
        pic.describe(f);
        if (!c.video_new) {
          f.video_new = false;
          if (video_kept) f.y = f.u = f.v = nullptr;
        }
        video_kept = !c.video_new;
        ov.attach(f, g.src);
        if (step == 0) {
          paint_shapes(ov, game, 0, rng);  // the whole overlay, as the frame's default says
        } else {
          change_rows(ov, c, rng);
          f.overlay_changed = c.count > 0;
          f.overlay_changed_first = c.first;
          f.overlay_changed_count = c.count;
        }
        expect_composition_matches(video::lr_compose_cpu(f), pic, ov, g, form.name, step++);
        if (HasFatalFailure()) break;
      }
      if (HasFatalFailure()) break;
    }
    if (HasFatalFailure()) break;
  }
  video::compose_use_form(nullptr);
}

// Frames a GPU renderer drew went by the compositor: the overlay changes they told of were never
// mapped here, so the next frame maps the whole overlay, not only the rows it tells of.
TEST_F(CompositorTest, OverlayChangesItDidNotSeeAreMappedWithTheNextFrame) {
  const random_geometry g = {640, 480, {0, 0, 320, 240}};
  std::mt19937 rng(17);
  picture pic(g.w, g.h);
  rgba_overlay ov(g.src.w, g.src.h);
  const auto frame = [&](uint64_t changes, int first, int count) {
    for (auto* plane : {&pic.y, &pic.u, &pic.v})
      for (auto& s : *plane) s = uint8_t(rng());
    lr_frame f;
    pic.describe(f);
    ov.attach(f, g.src);
    f.overlay_changed = true;
    f.overlay_changed_first = first;
    f.overlay_changed_count = count;
    f.overlay_changes = changes;
    return f;
  };
  change_rows(ov, {0, ov.h, row_change::clear, true}, rng);
  expect_composition_matches(video::lr_compose_cpu(frame(1, 0, ov.h)), pic, ov, g, "first", 0);
  // The second change (a sprite at rows 100-115) is drawn by the GPU; the third tells of rows 10-12.
  change_rows(ov, {100, 16, row_change::sprite, true}, rng);
  change_rows(ov, {10, 3, row_change::sprite, true}, rng);
  expect_composition_matches(video::lr_compose_cpu(frame(3, 10, 3)), pic, ov, g, "after a missed change", 1);
  // Changes seen one after another keep mapping only their rows.
  change_rows(ov, {100, 16, row_change::clear, true}, rng);
  expect_composition_matches(video::lr_compose_cpu(frame(4, 100, 16)), pic, ov, g, "seen", 2);
}

TEST_F(CompositorTest, SizeChangeWithoutVideoGivesBlackUnderTheOverlay) {
  picture pic(8, 4, 235);
  lr_frame f;
  pic.describe(f);
  video::lr_compose_cpu(f);
  lr_frame g;
  g.w = 16, g.h = 8, g.changed = true;
  const uint32_t* out = video::lr_compose_cpu(g);
  for (int i = 0; i < 16 * 8; ++i) ASSERT_EQ(out[i], 0u);
}

TEST_F(CompositorTest, UnchangedFrameReturnsThePreviousPicture) {
  picture pic(4, 2, 212);
  lr_frame f;
  pic.describe(f);
  video::lr_compose_cpu(f);
  lr_frame g = f;
  g.changed = false;
  g.video_new = false;
  g.repeat = true;
  pic.y.assign(pic.y.size(), 16);
  EXPECT_EQ(video::lr_compose_cpu(g)[5], 0xE4E4E4u);
}

TEST_F(CompositorTest, OddHeightComposesEveryRowOnce) {
  for (int h : {1, 7, 15, 17}) {
    picture pic(6, h);
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < 6; ++x) pic.y[std::size_t(r) * 6 + x] = uint8_t(20 + r * 10);
    lr_frame f;
    pic.describe(f);
    const uint32_t* out = video::lr_compose_cpu(f);
    for (int r = 0; r < h; ++r) {
      // Chroma is neutral everywhere, so each row is the grey of its own luma.
      const uint32_t grey = kernels::yuv_to_xrgb(20 + r * 10, 128, 128);
      for (int x = 0; x < 6; ++x) ASSERT_EQ(out[std::size_t(r) * 6 + x], grey) << "h " << h << " row " << r;
    }
  }
}

TEST(ComposePool, SixteenBandsCoverEveryRowExactlyOnce) {
  video::compose_pool pool;
  struct job_t {
    int height;
    std::vector<std::atomic<int>>* hits;
  };
  for (int h : {1, 7, 16, 481}) {
    std::vector<std::atomic<int>> hits(h);
    job_t job{h, &hits};
    pool.run(
        [](const void* j, int band) {
          const auto& jb = *static_cast<const job_t*>(j);
          for (int r = int(int64_t(jb.height) * band / 16); r < int(int64_t(jb.height) * (band + 1) / 16); ++r)
            (*jb.hits)[r].fetch_add(1);
        },
        &job);
    for (int r = 0; r < h; ++r) ASSERT_EQ(hits[r].load(), 1) << "h " << h << " row " << r;
  }
  EXPECT_EQ(pool.worker_count(), 2);
  pool.stop();
  EXPECT_EQ(pool.worker_count(), 0);
}

// Each worker runs the installed thread-start hook first, as a compositor worker.
std::atomic<int> compose_worker_starts{0};
std::atomic<int> other_role_starts{0};
void count_thread_start(int role) { (role == compose_worker_role ? compose_worker_starts : other_role_starts)++; }

TEST(ComposePool, EveryWorkerRunsTheThreadStartHookAsACompositorWorker) {
  compose_worker_starts = 0;
  other_role_starts = 0;
  install_thread_start_hook(count_thread_start);
  video::compose_pool pool;
  pool.run([](const void*, int) {}, nullptr);
  pool.stop();
  install_thread_start_hook(nullptr);
  EXPECT_EQ(compose_worker_starts.load(), video::compose_pool::default_workers);
  EXPECT_EQ(other_role_starts.load(), 0);
}

TEST_F(CompositorTest, WorkersStartWithTheFirstCompositionAndRestartAfterStop) {
  picture pic(64, 48, 100, 90, 200);
  for (int round = 0; round < 3; ++round) {
    lr_frame f;
    pic.describe(f);
    const uint32_t* out = video::lr_compose_cpu(f);
    EXPECT_EQ(out[64 * 48 - 1], kernels::yuv_to_xrgb(100, 90, 200));
    video::lr_stop_compose_pool();
  }
}

TEST_F(CompositorTest, VerifiedRepeatLogsOnlyWhenTheRecompositionDiffers) {
  picture pic(4, 2, 212);
  lr_frame f;
  pic.describe(f);
  video::lr_compose_cpu(f);

  lr_frame repeat = f;
  repeat.video_new = false;
  repeat.repeat = repeat.changed = repeat.verify_repeat = true;
  video::lr_compose_cpu(repeat);
  EXPECT_FALSE(logged("repeated frame differs"));

  // A repeat that does not match what was shown: the new video came in unannounced.
  pic.y.assign(pic.y.size(), 16);
  repeat.video_new = true;
  const uint32_t* out = video::lr_compose_cpu(repeat);
  EXPECT_TRUE(logged("lr_compose_cpu@"));
  EXPECT_TRUE(logged("repeated frame differs from a full composite"));
  EXPECT_EQ(out[0], 0u);
}

}  // namespace
