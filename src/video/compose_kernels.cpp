/*
 * Turns rows of planar video into xRGB pixels and lays an RGBA overlay over them. The direct path
 * blends from raw overlay pixels; the prepared path first stores an overlay row as alpha-weighted
 * planes or as select words, then reads it through a column table. Both give the same blend, and
 * both skip the blend in columns where block_shown reports no overlay. Portable loops define the
 * results, while fastest_form and alpha_bits pick vector versions according to what the processor
 * supports.
 */
#include "video/compose_kernels.h"

#include <algorithm>
#include <cstring>

namespace video::compose_kernels {
namespace {

inline int32_t clamp255(int32_t c) { return std::clamp(c, 0, 255); }

// (a + b) / 255 with truncation, exact for every sum up to 255 x 255.
inline uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// Column x of a row with an overlay: its video goes to the output where the overlay does not show
// there (false), else to `video` for the blend and to the cache where it is kept (true).
bool convert_under_overlay(const fused_row& row, const uint8_t* u, const uint8_t* v, int chroma_w, int x,
                           uint32_t& video) {
  // One chroma sample serves two columns. The clamp covers a row wider than its chroma: with
  // chroma_w 2, column 4 would ask for sample 2 and gets sample 1.
  const int cx = std::min(x >> 1, chroma_w - 1);
  video = yuv_to_xrgb(row.y[x], u[cx], v[cx]);
  const bool shown = block_shown(row, x);
  if (!shown)
    row.out[x] = video;
  else if (row.cache)
    row.cache[x] = video;
  return shown;
}

}  // namespace

// Works in fixed point with 16 fraction bits, removing the offsets of 16 from luma and 128 from
// chroma. Results can fall outside a byte, so each channel is clamped before packing; otherwise it
// would spill into its neighbours. Input 16, 128, 128 gives 0, and the top byte is zero for every
// input.
uint32_t yuv_to_xrgb(int y, int u, int v) {
  const int32_t l = (y - 16) * coef_y;
  const int32_t r = (l + coef_rv * (v - 128)) >> 16;
  const int32_t g = (l - coef_gu * (u - 128) - coef_gv * (v - 128)) >> 16;
  const int32_t b = (l + coef_bu * (u - 128)) >> 16;
  return uint32_t(clamp255(r)) << 16 | uint32_t(clamp255(g)) << 8 | uint32_t(clamp255(b));
}

// The overlay is read as bytes in R, G, B, A order, whereas the result is a packed xRGB word. For
// overlay 200, video 100 and alpha 128, the sum is 25600 + 12700 = 38300, which div255 turns into
// 150.
uint32_t blend_pixel(uint32_t video, const uint8_t* rgba) {
  const uint32_t a = rgba[3];
  if (a == 0) return video;
  if (a == 255) return uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
  auto mix = [&](uint32_t o, uint32_t c) { return div255(o * a + c * (255 - a)); };
  return mix(rgba[0], (video >> 16) & 0xFF) << 16 | mix(rgba[1], (video >> 8) & 0xFF) << 8 | mix(rgba[2], video & 0xFF);
}

// A caller may start partway along the row: x still counts from the row's beginning, so luma,
// chroma and output stay in step.
void convert_columns(const uint8_t* y, const uint8_t* u, const uint8_t* v, int chroma_w, uint32_t* out, int from,
                     int width) {
  const int last = chroma_w - 1;
  for (int x = from; x < width; ++x) {
    const int cx = std::min(x >> 1, last);
    out[x] = yuv_to_xrgb(y[x], u[cx], v[cx]);
  }
}

void convert_row_portable(const uint8_t* y, const uint8_t* u, const uint8_t* v, int chroma_w, uint32_t* out,
                          int width) {
  convert_columns(y, u, v, chroma_w, out, 0, width);
}

void blend_row_portable(const uint32_t* video, const uint32_t* overlay, uint32_t* out, int width) {
  for (int x = 0; x < width; ++x) out[x] = blend_pixel(video[x], reinterpret_cast<const uint8_t*>(overlay + x));
}

// Each entry of columns is a source index, so repeated entries widen the row and skipped ones
// shrink it. The indices are not checked against the row's length.
void stretch_row_portable(const uint32_t* row, int, const int32_t* columns, uint32_t* out, int width) {
  for (int x = 0; x < width; ++x) out[x] = row[columns[x]];
}

void convert_blend_portable(const fused_row* rows, int count, const uint8_t* u, const uint8_t* v, int chroma_w,
                            int width) {
  convert_blend_columns(rows, count, u, v, chroma_w, 0, width);
}

// All the rows passed in one call share a single chroma row; only luma, overlay, output and cache
// differ between them.
void convert_blend_columns(const fused_row* rows, int count, const uint8_t* u, const uint8_t* v, int chroma_w,
                           int from, int width) {
  for (int i = 0; i < count; ++i) {
    const fused_row& row = rows[i];
    // A row without an overlay is converted straight to the output and leaves its cache untouched.
    if (!row.overlay) {
      convert_columns(row.y, u, v, chroma_w, row.out, from, width);
      continue;
    }
    for (int x = from; x < width; ++x) {
      uint32_t video;
      if (!convert_under_overlay(row, u, v, chroma_w, x, video)) continue;
      row.out[x] = blend_pixel(video, reinterpret_cast<const uint8_t*>(row.overlay + x));
    }
  }
}

// Does the overlay's half of the blend ahead of time. The first three planes hold blue, green and
// red times alpha plus 1, the fourth 255 minus alpha. The largest entry, 255 * 255 + 1 = 65026,
// still fits 16 bits. The added 1 belongs to the division in convert_blend_prepared_columns.
void prepare_overlay_portable(const uint32_t* row, int count, uint16_t* planes, int plane) {
  for (int x = 0; x < count; ++x) {
    const auto* rgba = reinterpret_cast<const uint8_t*>(row + x);
    const int a = rgba[3];
    for (int c = 0; c < 3; ++c) planes[c * plane + x] = uint16_t(rgba[2 - c] * a + 1);
    planes[3 * plane + x] = uint16_t(255 - a);
  }
}

// Accepts only rows whose pixels are fully clear or fully opaque. On false, words may already be
// partly written and must not be used as a prepared row.
bool prepare_select_portable(const uint32_t* row, int count, uint16_t* words) {
  for (int x = 0; x < count; ++x) {
    const auto* rgba = reinterpret_cast<const uint8_t*>(row + x);
    if (rgba[3] != 0 && rgba[3] != 255) return false;
    // The 0xFF top byte keeps opaque black distinct from 0, which means that the video shows.
    const uint32_t word = rgba[3] ? 0xFF000000u | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2] : 0;
    std::memcpy(words + 2 * std::size_t(x), &word, sizeof word);
  }
  return true;
}

// Rows without prepared data are plain video. For the others, row.selects must match the function
// that filled row.prepared, since the two layouts differ: select words take two 16-bit units per
// pixel, planes one unit per channel.
void convert_blend_prepared_columns(const fused_row* rows, int count, const uint8_t* u, const uint8_t* v,
                                    int chroma_w, int from, int width, const overlay_lanes& overlay) {
  const int plane = overlay.plane;
  for (int i = 0; i < count; ++i) {
    const fused_row& row = rows[i];
    if (!row.prepared) {
      convert_columns(row.y, u, v, chroma_w, row.out, from, width);
      continue;
    }
    for (int x = from; x < width; ++x) {
      uint32_t video;
      if (!convert_under_overlay(row, u, v, chroma_w, x, video)) continue;
      if (row.selects) {
        uint32_t word;
        std::memcpy(&word, row.prepared + 2 * std::size_t(overlay.columns[x]), sizeof word);
        row.out[x] = word ? word & 0x00FFFFFF : video;
        continue;
      }
      const uint16_t* p = row.prepared + overlay.columns[x];
      const uint32_t q = p[3 * plane];
      uint32_t px = 0;
      // Multiplying by 257 and shifting by 16 divides by 255, given the 1 already added to the
      // plane. A sum of 38300 arrives as 38301 and yields 150, as in blend_pixel. The largest sum,
      // 65026, yields 255, so no channel carries into the next.
      for (int c = 0; c < 3; ++c) px |= ((((video >> (8 * c)) & 0xFF) * q + p[c * plane]) * 257 >> 16) << (8 * c);
      row.out[x] = px;
    }
  }
}

// Stores each column as its distance from the first column of its group of vector pixels. False
// means that a distance is negative or above most, and lanes may then be partly filled. Columns
// after the last whole group get no entry.
bool lay_offsets(const int32_t* columns, int width, int vector, int most, uint16_t* lanes) {
  const int half = vector / 2;
  for (int x = 0; x + vector <= width; x += vector) {
    for (int lane = 0; lane < vector; ++lane) {
      const int l = lane / 8, j = lane % 8;
      // Lanes follow the order left by x86 packs within 128-bit blocks: for vector 16, pixels 0-3,
      // 8-11, 4-7, then 12-15.
      const int pixel = j < 4 ? 4 * l + j : half + 4 * l + (j - 4);
      const int32_t offset = columns[x + pixel] - columns[x];
      if (offset < 0 || offset > most) return false;
      lanes[x + lane] = uint16_t(offset);
    }
  }
  return true;
}

// Sets one bit per pixel with nonzero alpha; pixel 70 is bit 6 of word 1. Words are cleared first,
// so unused bits in the last one stay 0.
void alpha_bits_portable(const uint32_t* row, int count, uint64_t* bits) {
  for (int w = 0; w < (count + 63) / 64; ++w) bits[w] = 0;
  for (int x = 0; x < count; ++x)
    if (reinterpret_cast<const uint8_t*>(row + x)[3]) bits[x / 64] |= uint64_t(1) << (x % 64);
}

void alpha_bits(const uint32_t* row, int count, uint64_t* bits) {
#if defined(__x86_64__) || defined(__i386__)
  // The processor is asked once, as the answer is kept in a static.
  static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  if (avx512) return alpha_bits_avx512(row, count, bits);
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return alpha_bits_avx2(row, count, bits);
#endif
  alpha_bits_portable(row, count, bits);
}

// The order matters: fastest_form takes the last entry, so a faster form must be added after the
// slower ones.
std::vector<kernel_form> vector_forms() {
  std::vector<kernel_form> forms;
#if defined(__x86_64__) || defined(__i386__)
  if (__builtin_cpu_supports("avx2"))
    forms.push_back({"avx2",
                     blend_row_avx2,
                     stretch_row_avx2,
                     convert_blend_avx2,
                     {prepare_overlay_avx2, lay_lanes_avx2, convert_blend_prepared_avx2, prepare_select_avx2}});
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
    forms.push_back({"avx512",
                     blend_row_avx512,
                     stretch_row_avx512,
                     convert_blend_avx2,  // for shrunk overlays, which the prepared pass leaves
                     {prepare_overlay_avx512, lay_lanes_avx512, convert_blend_prepared_avx512, nullptr}});
#endif
  return forms;
}

// Chosen on the first call and kept, so the returned reference stays valid. The portable fallback
// has an empty prepared set.
const kernel_form& fastest_form() {
  static const kernel_form chosen = [] {
    const std::vector<kernel_form> forms = vector_forms();
    return forms.empty() ? kernel_form{"portable", blend_row_portable, stretch_row_portable, convert_blend_portable, {}}
                         : forms.back();
  }();
  return chosen;
}

}  // namespace video::compose_kernels
