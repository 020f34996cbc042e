// The single pass over new video (conversion and blend of one or two rows at once) against the
// portable row kernels, for every kernel form this CPU runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "video/compose_kernels.h"

namespace {

namespace kernels = video::compose_kernels;

std::vector<kernels::kernel_form> every_form() {
  std::vector<kernels::kernel_form> forms = kernels::vector_forms();
  forms.push_back({"portable", kernels::convert_row_portable, kernels::blend_row_portable,
                   kernels::stretch_row_portable, kernels::convert_blend_portable, nullptr});
  return forms;
}

enum class alpha_kind { transparent, opaque, half, random, mixed };

uint32_t overlay_pixel(alpha_kind kind, std::mt19937& rng) {
  const uint32_t rgb = rng() & 0xFFFFFF;  // bytes R, G, B
  uint32_t a = 0;
  switch (kind) {
    case alpha_kind::transparent: a = 0; break;
    case alpha_kind::opaque: a = 255; break;
    case alpha_kind::half: a = 128; break;
    case alpha_kind::random: a = rng() & 0xFF; break;
    case alpha_kind::mixed: a = (rng() % 3 == 0) ? 0 : (rng() % 2 ? 255 : rng() & 0xFF); break;
  }
  return a << 24 | rgb;
}

// Two rows of one chroma row, each with or without an overlay row, through one form; checked
// against conversion then blend by the portable kernels.
struct two_rows {
  int width, chroma_w;
  std::vector<uint8_t> y[2], u, v;
  std::vector<uint32_t> overlay[2];
  bool has_overlay[2];

  two_rows(int w, std::mt19937& rng, alpha_kind kind)
      : width(w), chroma_w(std::max(w / 2, 1)), u(chroma_w), v(chroma_w) {
    for (int i = 0; i < 2; ++i) {
      y[i].resize(w);
      for (auto& s : y[i]) s = uint8_t(rng());
      overlay[i].resize(w);
      for (auto& p : overlay[i]) p = overlay_pixel(kind, rng);
      has_overlay[i] = rng() % 4 != 0;
    }
    for (auto& s : u) s = uint8_t(rng());
    for (auto& s : v) s = uint8_t(rng());
  }

  void check(const kernels::kernel_form& form, int count) const {
    std::vector<uint32_t> cache[2], out[2];
    std::vector<uint16_t> prepared[2];
    kernels::fused_row rows[2];
    for (int i = 0; i < count; ++i) {
      cache[i].assign(width, 0xDEADBEEF);
      out[i].assign(width, 0xDEADBEEF);
      prepared[i].assign(std::size_t(width) * kernels::PREPARED_WORDS, 0);
      if (form.prepare && has_overlay[i]) form.prepare(overlay[i].data(), prepared[i].data(), width);
      rows[i] = {y[i].data(), cache[i].data(), out[i].data(), has_overlay[i] ? overlay[i].data() : nullptr,
                 prepared[i].data()};
    }
    form.convert_blend(rows, count, u.data(), v.data(), chroma_w, width);
    for (int i = 0; i < count; ++i) {
      std::vector<uint32_t> video(width), expected(width);
      kernels::convert_row_portable(y[i].data(), u.data(), v.data(), chroma_w, video.data(), width);
      if (has_overlay[i])
        kernels::blend_row_portable(video.data(), overlay[i].data(), expected.data(), width);
      else
        expected = video;
      ASSERT_EQ(cache[i], video) << form.name << " width " << width << " row " << i << " of " << count;
      ASSERT_EQ(out[i], expected) << form.name << " width " << width << " row " << i << " of " << count;
    }
  }
};

TEST(ComposeSinglePass, MatchesConversionThenBlendOverRandomPictures) {
  std::mt19937 rng(2024);
  const alpha_kind kinds[] = {alpha_kind::transparent, alpha_kind::opaque, alpha_kind::half, alpha_kind::random,
                              alpha_kind::mixed};
  for (const kernels::kernel_form& form : every_form()) {
    for (int width : {1, 2, 3, 5, 31, 32, 33, 47, 63, 64, 65, 95, 97, 130, 321, 640, 719}) {
      for (alpha_kind kind : kinds) {
        for (int round = 0; round < 8; ++round) {
          const two_rows rows(width, rng, kind);
          for (int count : {1, 2}) {
            rows.check(form, count);
            if (HasFatalFailure()) return;
          }
        }
      }
    }
  }
}

// Every alpha over video of every kind: rows of random pixels, one alpha per row pair.
TEST(ComposeSinglePass, ExactForEveryAlpha) {
  std::mt19937 rng(99);
  for (const kernels::kernel_form& form : every_form()) {
    for (int alpha = 0; alpha < 256; ++alpha) {
      two_rows rows(256, rng, alpha_kind::transparent);
      for (auto& row : rows.overlay)
        for (auto& p : row) p = uint32_t(alpha) << 24 | (rng() & 0xFFFFFF);
      rows.has_overlay[0] = rows.has_overlay[1] = true;
      rows.check(form, 2);
      if (HasFatalFailure()) return;
    }
  }
}

// Every (Y, U, V) triple through the single pass, without overlay.
TEST(ComposeSinglePass, ConversionIsExactForEveryTriple) {
  constexpr int width = 512;
  std::vector<uint8_t> y(width), u(width / 2), v(width / 2);
  for (int x = 0; x < width; ++x) y[x] = uint8_t(x >> 1);
  std::vector<uint32_t> cache(width), out(width);
  for (const kernels::kernel_form& form : kernels::vector_forms()) {
    for (int cu = 0; cu < 256; ++cu) {
      std::fill(u.begin(), u.end(), uint8_t(cu));
      for (int cv = 0; cv < 256; ++cv) {
        std::fill(v.begin(), v.end(), uint8_t(cv));
        const kernels::fused_row row = {y.data(), cache.data(), out.data(), nullptr, nullptr};
        form.convert_blend(&row, 1, u.data(), v.data(), width / 2, width);
        for (int x = 0; x < width; x += 2)
          ASSERT_EQ(out[x], kernels::yuv_to_xrgb(x >> 1, cu, cv))
              << form.name << " " << (x >> 1) << "," << cu << "," << cv;
      }
    }
  }
}

}  // namespace
