// The single pass over new video (conversion and blend of one or two rows at once) against the
// portable row kernels, for every kernel form this CPU runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "video/compose_kernels.h"

namespace {

namespace kernels = video::compose_kernels;

std::vector<kernels::kernel_form> every_form() {
  std::vector<kernels::kernel_form> forms = kernels::vector_forms();
  forms.push_back(
      {"portable", kernels::blend_row_portable, kernels::stretch_row_portable, kernels::convert_blend_portable, {}});
  return forms;
}

// The portable finish of the prepared pass, taking whole rows: the reference for the arithmetic
// of prepared rows.
void convert_blend_prepared_portable(const kernels::fused_row* rows, int count, const uint8_t* u, const uint8_t* v,
                                     int chroma_w, int width, const kernels::overlay_lanes& overlay) {
  kernels::convert_blend_prepared_columns(rows, count, u, v, chroma_w, 0, width, overlay);
}

constexpr uint32_t untouched_pixel = 0xDEADBEEF;

// A row that starts on a 64-byte line when asked (where the vector forms may stream it).
struct pixel_row {
  std::vector<uint32_t> storage;
  uint32_t* pixels;
  pixel_row(int width, bool on_line) : storage(std::size_t(width) + 16, untouched_pixel), pixels(storage.data()) {
    if (on_line)
      while (reinterpret_cast<std::uintptr_t>(pixels) % 64 != 0) ++pixels;
  }
  std::vector<uint32_t> row(int width) const { return {pixels, pixels + width}; }
};

enum class alpha_kind { transparent, opaque, half, random, mixed, opaque_or_clear };

uint32_t overlay_pixel(alpha_kind kind, std::mt19937& rng) {
  const uint32_t rgb = rng() & 0xFFFFFF;  // bytes R, G, B
  uint32_t a = 0;
  switch (kind) {
    case alpha_kind::transparent: a = 0; break;
    case alpha_kind::opaque: a = 255; break;
    case alpha_kind::half: a = 128; break;
    case alpha_kind::random: a = rng() & 0xFF; break;
    case alpha_kind::mixed: a = (rng() % 3 == 0) ? 0 : (rng() % 2 ? 255 : rng() & 0xFF); break;
    case alpha_kind::opaque_or_clear: a = rng() % 3 == 0 ? 0 : 255; break;
  }
  return a << 24 | rgb;
}

// Two rows of one chroma row, each showing one of two overlay rows (the same one for both, or
// none) stretched from src_w columns, in every block or (masked) in some blocks only; checked
// against conversion then blend by the portable kernels.
struct two_rows {
  int width, chroma_w, src_w;
  std::vector<uint8_t> y[2], u, v;
  std::vector<uint32_t> source[2];  // overlay rows, src_w pixels
  std::vector<int32_t> columns;     // source column under each output column
  int shown[2];                     // source row shown by each output row, -1 for none
  bool masked = false;              // the overlay rows show in the blocks of their mask only
  bool stream = false;              // the rows are to be streamed and start on a line
  bool keep = true;                 // the video under the overlay is kept in the cache rows
  std::vector<uint8_t> blocks[2];   // per source row: the blocks it shows in

  two_rows(int w, int sw, std::mt19937& rng, alpha_kind kind)
      : width(w), chroma_w(std::max(w / 2, 1)), src_w(sw), u(chroma_w), v(chroma_w), columns(w) {
    for (int i = 0; i < 2; ++i) {
      y[i].resize(w);
      for (auto& s : y[i]) s = uint8_t(rng());
      source[i].resize(sw);
      for (auto& p : source[i]) p = overlay_pixel(kind, rng);
    }
    for (auto& s : u) s = uint8_t(rng());
    for (auto& s : v) s = uint8_t(rng());
    for (int x = 0; x < w; ++x) columns[x] = int32_t(int64_t(x) * sw / w);
    const int pick = int(rng() % 5);
    shown[0] = pick == 0 ? -1 : 0;
    shown[1] = pick == 1 ? -1 : (pick == 2 ? 1 : 0);
    masked = rng() % 2;
    stream = rng() % 2;
    keep = rng() % 3 != 0;
    for (auto& mask : blocks) {
      mask.resize((w + kernels::overlay_block - 1) / kernels::overlay_block);
      for (auto& b : mask) b = rng() % 2;
    }
  }

  const uint8_t* mask(int i) const { return masked && shown[i] >= 0 ? blocks[shown[i]].data() : nullptr; }
  bool blended(int i, int x) const {
    return shown[i] >= 0 && (!masked || blocks[shown[i]][x / kernels::overlay_block]);
  }

  std::vector<uint32_t> stretched(int i) const {
    std::vector<uint32_t> row(width);
    for (int x = 0; x < width; ++x) row[x] = source[shown[i]][columns[x]];
    return row;
  }

  // Where a row's overlay shows: the blend in the output row, the video in the cache row if kept.
  // Elsewhere: the video in the output row, the cache row untouched.
  uint32_t* cache_row(const pixel_row& row) const { return keep ? row.pixels : nullptr; }
  void expect(int count, const std::vector<uint32_t>* cache, const std::vector<uint32_t>* out, const char* name) const {
    for (int i = 0; i < count; ++i) {
      std::vector<uint32_t> video(width), expected(width), expected_cache(width, untouched_pixel);
      kernels::convert_row_portable(y[i].data(), u.data(), v.data(), chroma_w, video.data(), width);
      expected = video;
      if (shown[i] >= 0) {
        std::vector<uint32_t> blend(width);
        kernels::blend_row_portable(video.data(), stretched(i).data(), blend.data(), width);
        for (int x = 0; x < width; ++x)
          if (blended(i, x)) expected[x] = blend[x], expected_cache[x] = keep ? video[x] : untouched_pixel;
      }
      ASSERT_EQ(cache[i], expected_cache) << name << " width " << width << " row " << i << " of " << count
                                          << (masked ? " masked" : "") << (stream ? " streamed" : "");
      ASSERT_EQ(out[i], expected) << name << " width " << width << " from " << src_w << " row " << i << " of "
                                  << count << (masked ? " masked" : "") << (keep ? "" : " not kept");
    }
  }

  void check_stretched(const kernels::kernel_form& form, int count) const {
    const pixel_row cache_rows[2] = {{width, stream}, {width, stream}};
    const pixel_row out_rows[2] = {{width, stream}, {width, stream}};
    std::vector<uint32_t> cache[2], out[2], over[2];
    kernels::fused_row rows[2];
    for (int i = 0; i < count; ++i) {
      if (shown[i] >= 0) over[i] = stretched(i);
      rows[i] = {y[i].data(),
                 cache_row(cache_rows[i]),
                 out_rows[i].pixels,
                 shown[i] >= 0 ? over[i].data() : nullptr,
                 nullptr,
                 mask(i),
                 stream};
    }
    form.convert_blend(rows, count, u.data(), v.data(), chroma_w, width);
    for (int i = 0; i < count; ++i) cache[i] = cache_rows[i].row(width), out[i] = out_rows[i].row(width);
    expect(count, cache, out, form.name);
  }

  // The overlay rows prepared at their own width (lay_lanes null for the portable finish).
  void check_prepared(const char* name, kernels::prepare_fn prepare, kernels::lay_lanes_fn lay_lanes,
                      kernels::convert_blend_prepared_fn convert_blend, int count) const {
    const int plane = src_w + 32;
    std::vector<uint16_t> planes[2], lanes(width);
    for (int s = 0; s < 2; ++s) {
      planes[s].assign(std::size_t(plane) * 4, 0);
      prepare(source[s].data(), src_w, planes[s].data(), plane);
    }
    if (lay_lanes) {
      ASSERT_TRUE(lay_lanes(columns.data(), width, lanes.data())) << name << " width " << width << " from " << src_w;
    }
    const pixel_row cache_rows[2] = {{width, stream}, {width, stream}};
    const pixel_row out_rows[2] = {{width, stream}, {width, stream}};
    std::vector<uint32_t> cache[2], out[2];
    kernels::fused_row rows[2];
    for (int i = 0; i < count; ++i) {
      rows[i] = {y[i].data(),
                 cache_row(cache_rows[i]),
                 out_rows[i].pixels,
                 nullptr,
                 shown[i] >= 0 ? planes[shown[i]].data() : nullptr,
                 mask(i),
                 stream};
    }
    convert_blend(rows, count, u.data(), v.data(), chroma_w, width, {columns.data(), lanes.data(), plane});
    for (int i = 0; i < count; ++i) cache[i] = cache_rows[i].row(width), out[i] = out_rows[i].row(width);
    expect(count, cache, out, name);
  }
};

// Both overlay rows prepared as select words (their alphas are all 0 or 255) at their own width
// (lay_lanes null for the portable finish).
void check_selected(const two_rows& t, const char* name, kernels::prepare_select_fn prepare_select,
                    kernels::lay_lanes_fn lay_lanes, kernels::convert_blend_prepared_fn convert_blend, int count) {
  const int plane = t.src_w + 32;
  std::vector<uint16_t> words[2], lanes(t.width);
  for (int s = 0; s < 2; ++s) {
    words[s].assign(std::size_t(plane) * 4, 0);
    ASSERT_TRUE(prepare_select(t.source[s].data(), t.src_w, words[s].data())) << name;
  }
  if (lay_lanes) {
    ASSERT_TRUE(lay_lanes(t.columns.data(), t.width, lanes.data())) << name << " width " << t.width;
  }
  const pixel_row cache_rows[2] = {{t.width, t.stream}, {t.width, t.stream}};
  const pixel_row out_rows[2] = {{t.width, t.stream}, {t.width, t.stream}};
  std::vector<uint32_t> cache[2], out[2];
  kernels::fused_row rows[2];
  for (int i = 0; i < count; ++i)
    rows[i] = {t.y[i].data(),
               t.cache_row(cache_rows[i]),
               out_rows[i].pixels,
               nullptr,
               t.shown[i] >= 0 ? words[t.shown[i]].data() : nullptr,
               t.mask(i),
               t.stream,
               true};
  convert_blend(rows, count, t.u.data(), t.v.data(), t.chroma_w, t.width, {t.columns.data(), lanes.data(), plane});
  for (int i = 0; i < count; ++i) cache[i] = cache_rows[i].row(t.width), out[i] = out_rows[i].row(t.width);
  t.expect(count, cache, out, name);
}

// Select words through the portable finish and every form that takes them.
void check_selected_forms(const two_rows& rows, int count) {
  check_selected(rows, "portable select", kernels::prepare_select_portable, nullptr, convert_blend_prepared_portable,
                 count);
  for (const kernels::kernel_form& form : kernels::vector_forms()) {
    if (::testing::Test::HasFatalFailure()) return;
    if (!form.prepared.prepare_select) continue;
    check_selected(rows, form.name, form.prepared.prepare_select, form.prepared.lay_lanes, form.prepared.convert_blend,
                   count);
  }
}

void check_prepared_forms(const two_rows& rows, int count) {
  for (const kernels::kernel_form& form : kernels::vector_forms()) {
    if (!form.prepared.prepare) continue;
    rows.check_prepared(form.name, form.prepared.prepare, form.prepared.lay_lanes, form.prepared.convert_blend, count);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

const alpha_kind KINDS[] = {alpha_kind::transparent, alpha_kind::opaque, alpha_kind::half, alpha_kind::random,
                            alpha_kind::mixed};
const int WIDTHS[] = {1, 2, 3, 5, 31, 32, 33, 47, 63, 64, 65, 95, 97, 130, 321, 640, 719};

TEST(ComposeSinglePass, StretchedRowsMatchConversionThenBlend) {
  std::mt19937 rng(2024);
  for (const kernels::kernel_form& form : every_form()) {
    for (int width : WIDTHS) {
      for (alpha_kind kind : KINDS) {
        for (int round = 0; round < 8; ++round) {
          const two_rows rows(width, std::max(1, width * int(1 + rng() % 4) / 4), rng, kind);
          for (int count : {1, 2}) {
            rows.check_stretched(form, count);
            if (HasFatalFailure()) return;
          }
        }
      }
    }
  }
}

// Overlays stretched from a narrower or equal source: the prepared pass of every form that has
// one, and its portable finish over whole rows.
TEST(ComposeSinglePass, PreparedRowsMatchConversionThenBlend) {
  std::mt19937 rng(31);
  for (int width : WIDTHS) {
    for (alpha_kind kind : KINDS) {
      for (int round = 0; round < 8; ++round) {
        const two_rows rows(width, std::max(1, width * int(1 + rng() % 4) / 4), rng, kind);
        for (int count : {1, 2}) {
          rows.check_prepared("portable prepared", kernels::prepare_overlay_portable, nullptr,
                              convert_blend_prepared_portable, count);
          if (HasFatalFailure()) return;
          check_prepared_forms(rows, count);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// Overlay rows whose pixels are all opaque or clear, prepared as select words: the prepared pass of
// every form that takes them, and its portable finish over whole rows.
TEST(ComposeSinglePass, OpaqueOrClearRowsPreparedAsSelectWordsMatchConversionThenBlend) {
  std::mt19937 rng(47);
  for (int width : WIDTHS) {
    for (alpha_kind kind : {alpha_kind::transparent, alpha_kind::opaque, alpha_kind::opaque_or_clear}) {
      for (int round = 0; round < 8; ++round) {
        const two_rows rows(width, std::max(1, width * int(1 + rng() % 4) / 4), rng, kind);
        for (int count : {1, 2}) {
          check_selected_forms(rows, count);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// Select words are refused for a row with any alpha other than 0 and 255, wherever it is; a row of
// only those gives the same words in every form.
TEST(ComposeSinglePass, SelectWordsOnlyForOpaqueOrClearRows) {
  std::vector<std::pair<const char*, kernels::prepare_select_fn>> forms = {
      {"portable", kernels::prepare_select_portable}};
  for (const kernels::kernel_form& form : kernels::vector_forms())
    if (form.prepared.prepare_select) forms.push_back({form.name, form.prepared.prepare_select});
  std::mt19937 rng(53);
  for (int count = 1; count <= 70; ++count) {
    std::vector<uint32_t> row(count);
    for (auto& p : row) p = overlay_pixel(alpha_kind::opaque_or_clear, rng);
    std::vector<uint16_t> expected(2 * std::size_t(count));
    ASSERT_TRUE(kernels::prepare_select_portable(row.data(), count, expected.data()));
    for (const auto& [name, prepare_select] : forms) {
      std::vector<uint16_t> words(2 * std::size_t(count));
      ASSERT_TRUE(prepare_select(row.data(), count, words.data())) << name << " " << count;
      ASSERT_EQ(words, expected) << name << " " << count;
      for (uint32_t partial : {1u, 128u, 254u}) {
        std::vector<uint32_t> spoilt = row;
        const int at = int(rng() % uint32_t(count));
        spoilt[at] = (spoilt[at] & 0xFFFFFF) | partial << 24;
        EXPECT_FALSE(prepare_select(spoilt.data(), count, words.data())) << name << " " << count << " at " << at;
      }
    }
  }
}

TEST(ComposeSinglePass, ShrunkOverlayIsLeftToTheStretchedPass) {
  std::vector<int32_t> columns(64);
  for (int x = 0; x < 64; ++x) columns[x] = 2 * x;
  std::vector<uint16_t> lanes(64);
  for (const kernels::kernel_form& form : kernels::vector_forms()) {
    if (form.prepared.lay_lanes) {
      EXPECT_FALSE(form.prepared.lay_lanes(columns.data(), 64, lanes.data())) << form.name;
    }
  }
}

// Stretches the prepared pass meets: the disc's pictures under a 320 or 256 column overlay, odd
// widths, and factors from one on; every form that has the pass takes them all, in planes and, for
// rows of only opaque and clear pixels, in select words.
TEST(ComposeSinglePass, PreparedRowsMatchForUsualStretches) {
  const int geometries[][2] = {{640, 320}, {720, 320}, {1920, 320}, {1280, 256}, {640, 256}, {641, 320},
                               {96, 48},   {97, 31},   {100, 47},   {1023, 100}, {320, 320}, {512, 320}};
  std::mt19937 rng(7);
  for (const auto& [width, src_w] : geometries) {
    for (alpha_kind kind : {alpha_kind::transparent, alpha_kind::opaque, alpha_kind::half, alpha_kind::random,
                            alpha_kind::mixed, alpha_kind::opaque_or_clear}) {
      const two_rows rows(width, src_w, rng, kind);
      const bool selects = kind == alpha_kind::transparent || kind == alpha_kind::opaque ||
                           kind == alpha_kind::opaque_or_clear;
      for (int count : {1, 2}) {
        check_prepared_forms(rows, count);
        if (selects && !HasFatalFailure()) check_selected_forms(rows, count);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Every alpha over random video, through both passes, stretched less and more than twice (which
// forms may pick differently).
TEST(ComposeSinglePass, ExactForEveryAlpha) {
  std::mt19937 rng(99);
  for (int alpha = 0; alpha < 256; ++alpha) {
    for (int src_w : {160, 112}) {
      two_rows rows(256, src_w, rng, alpha_kind::transparent);
      for (auto& row : rows.source)
        for (auto& p : row) p = uint32_t(alpha) << 24 | (rng() & 0xFFFFFF);
      rows.shown[0] = 0, rows.shown[1] = 1;
      for (const kernels::kernel_form& form : every_form()) rows.check_stretched(form, 2);
      check_prepared_forms(rows, 2);
      if (HasFatalFailure()) return;
    }
  }
}

// The prepared blend's division by 255, for every overlay channel, video channel and alpha.
TEST(ComposeSinglePass, PreparedBlendDividesExactlyForEveryTriple) {
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t o = 0; o < 256; ++o)
      for (uint32_t c = 0; c < 256; ++c) {
        const uint32_t prepared = o * a + 1, q = 255 - a;
        ASSERT_EQ(((prepared + c * q) * 257) >> 16, (o * a + c * q) / 255) << a << " " << o << " " << c;
      }
}

// Every (Y, U, V) triple through the single pass, without overlay.
TEST(ComposeSinglePass, ConversionIsExactForEveryTriple) {
  constexpr int width = 512;
  std::vector<uint8_t> y(width), u(width / 2), v(width / 2);
  for (int x = 0; x < width; ++x) y[x] = uint8_t(x >> 1);
  std::vector<uint32_t> out(width);
  for (const kernels::kernel_form& form : kernels::vector_forms()) {
    for (int cu = 0; cu < 256; ++cu) {
      std::fill(u.begin(), u.end(), uint8_t(cu));
      for (int cv = 0; cv < 256; ++cv) {
        std::fill(v.begin(), v.end(), uint8_t(cv));
        const kernels::fused_row row = {y.data(), nullptr, out.data(), nullptr, nullptr, nullptr};
        if (form.prepared.convert_blend)
          form.prepared.convert_blend(&row, 1, u.data(), v.data(), width / 2, width, {});
        else
          form.convert_blend(&row, 1, u.data(), v.data(), width / 2, width);
        for (int x = 0; x < width; x += 2)
          ASSERT_EQ(out[x], kernels::yuv_to_xrgb(x >> 1, cu, cv))
              << form.name << " " << (x >> 1) << "," << cu << "," << cv;
      }
    }
  }
}

}  // namespace
