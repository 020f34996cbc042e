// The AVX2 forms of the compositor's row kernels; the same pixels as the portable forms.
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "video/compose_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace video::compose_kernels {

// (o * a + c * (255 - a)) / 255 per 16-bit lane; x / 255 is (x * 0x8081) >> 23 for x up to 65535.
[[gnu::target("avx2")]] static inline __m256i blend_lanes(__m256i o, __m256i c, __m256i a, __m256i inv_a) {
  const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(o, a), _mm256_mullo_epi16(c, inv_a));
  return _mm256_srli_epi16(_mm256_mulhi_epu16(sum, _mm256_set1_epi16(int16_t(0x8081))), 7);
}

// Eight pixels: overlay bytes R, G, B, A reordered to the output's B, G, R, the alpha spread to both
// 16-bit halves of each pixel, even and odd bytes blended apart.
[[gnu::target("avx2")]] static inline __m256i blend8(__m256i c, __m256i o_raw) {
  const __m256i to_bgra = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,  //
                                           2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  const __m256i alpha16 = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1,  //
                                           3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
  const __m256i low_bytes = _mm256_set1_epi16(0x00FF), c255 = _mm256_set1_epi16(255);
  const __m256i o = _mm256_shuffle_epi8(o_raw, to_bgra);
  const __m256i a = _mm256_shuffle_epi8(o_raw, alpha16);
  const __m256i inv_a = _mm256_sub_epi16(c255, a);
  const __m256i even = blend_lanes(_mm256_and_si256(o, low_bytes), _mm256_and_si256(c, low_bytes), a, inv_a);
  const __m256i odd = blend_lanes(_mm256_srli_epi16(o, 8), _mm256_srli_epi16(c, 8), a, inv_a);
  return _mm256_and_si256(_mm256_or_si256(even, _mm256_slli_epi16(odd, 8)), _mm256_set1_epi32(0x00FFFFFF));
}

[[gnu::target("avx2")]] void blend_row_avx2(const uint32_t* video, const uint32_t* overlay, uint32_t* out, int width) {
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m256i o_raw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(overlay + x));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(video + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), blend8(c, o_raw));
  }
  if (x < width) blend_row_portable(video + x, overlay + x, out + x, width - x);
}

// The single pass over new video, 16 pixels of one or two rows per step, in 16-bit lanes; the
// arithmetic is that of the AVX-512 form (see there). Lane order: 128-bit lane L holds pixels
// 4L..4L+3 and 8+4L..8+4L+3, so the in-lane unpacks give pixels 0-7 and 8-15 in order. Without
// unsigned compares, the carry test flips the top bits of both sides and compares signed.
namespace {
struct chroma_halves2 {
  __m256i high, low;  // low with its top bit flipped
};

[[gnu::target("avx2")]] inline chroma_halves2 spread2(__m256i m) {
  const __m256i high = _mm256_setr_epi8(2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15,  //
                                        2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15);
  const __m256i low = _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13,  //
                                       0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13);
  return {_mm256_shuffle_epi8(m, high),
          _mm256_xor_si256(_mm256_shuffle_epi8(m, low), _mm256_set1_epi16(int16_t(0x8000)))};
}

[[gnu::target("avx2")]] inline __m256i channel2(__m256i ah, __m256i al_flipped, const chroma_halves2& m) {
  const __m256i carry = _mm256_cmpgt_epi16(al_flipped, m.low);  // -1 where the low halves carry
  return _mm256_sub_epi16(_mm256_sub_epi16(ah, m.high), carry);
}

constexpr int32_t e_bias = -16 * coef_y;
// Bit 6 of each byte: the byte shuffle reads only bits 7 and 0-3 of its control.
constexpr uint16_t two_windows_mark = 0x4040;
}  // namespace

namespace {
// Rows without overlay: the conversion alone, in a loop of its own, so that none of the blend's
// work or registers weigh on it.
struct no_blend {
  [[gnu::target("avx2")]] static bool has(const fused_row&) { return false; }
  [[gnu::target("avx2")]] void step() {}
  [[gnu::target("avx2")]] void store(const fused_row&, int, __m256i, __m256i, __m256i, __m256i) {}
};

// Blends a row's video with its stretched overlay row.
struct stretched_blend {
  [[gnu::target("avx2")]] static bool has(const fused_row& row) { return row.overlay; }
  [[gnu::target("avx2")]] void step() {}
  [[gnu::target("avx2")]] void store(const fused_row& row, int x, __m256i, __m256i, __m256i video_lo,
                                     __m256i video_hi) {
    const auto* over = reinterpret_cast<const __m256i*>(row.overlay + x);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row.out + x), blend8(video_lo, _mm256_loadu_si256(over)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row.out + x + 8), blend8(video_hi, _mm256_loadu_si256(over + 1)));
  }
};

// Blends a row's video with its prepared overlay row: ((o a + 1 + c (255 - a)) * 257) >> 16. The
// prepared words under 16 output columns are picked from the 8 prepared columns from the first
// one's on: each plane's 8 words are loaded into both 128-bit lanes, and a byte shuffle per lane
// lays them out in the pass's lane order. Overlays stretched less (two_windows) pick the words of
// output columns 0-7 so, and those of 8-15 from the 8 prepared columns from column 8's on. The rows
// of a pair that show the same overlay row pick them once.
template <bool TwoWindows>
struct picked_blend {
  const overlay_lanes overlay;
  __m256i b, g, r, q;  // picked in this step from the planes at picked_from
  const uint16_t* picked_from = nullptr;

  [[gnu::target("avx2")]] explicit picked_blend(const overlay_lanes& lanes) : overlay(lanes) {}
  [[gnu::target("avx2")]] static bool has(const fused_row& row) { return row.prepared; }
  [[gnu::target("avx2")]] void step() { picked_from = nullptr; }
  [[gnu::target("avx2")]] void pick(const uint16_t* planes, int x) {
    const __m256i lanes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(overlay.lanes + x));
    const uint16_t* p = planes + overlay.columns[x];
    const uint16_t* second = planes + overlay.columns[x + 8];
    const std::size_t n = std::size_t(overlay.plane);
    b = picked(p, second, lanes), g = picked(p + n, second + n, lanes);
    r = picked(p + 2 * n, second + 2 * n, lanes), q = picked(p + 3 * n, second + 3 * n, lanes);
    picked_from = planes;
  }
  [[gnu::target("avx2")]] static __m256i picked(const uint16_t* words, __m256i lanes) {
    const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words));
    return _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(eight), lanes);
  }
  // Words 4-7 of each 128-bit lane (output columns 8-15) from the second window.
  [[gnu::target("avx2")]] static __m256i picked(const uint16_t* words, const uint16_t* second, __m256i lanes) {
    if (!TwoWindows) return picked(words, lanes);
    return _mm256_blend_epi32(picked(words, lanes), picked(second, lanes), 0xCC);
  }
  [[gnu::target("avx2")]] static __m256i words(__m256i c, __m256i prepared, __m256i q) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(c, q), prepared), _mm256_set1_epi16(257));
  }
  [[gnu::target("avx2")]] void store(const fused_row& row, int x, __m256i bg, __m256i red, __m256i video_lo,
                                     __m256i video_hi) {
    if (row.selects) return select(row, x, video_lo, video_hi);
    if (row.prepared != picked_from) pick(row.prepared, x);
    const __m256i ob = words(_mm256_and_si256(bg, _mm256_set1_epi16(0x00FF)), b, q);
    const __m256i og = words(_mm256_srli_epi16(bg, 8), g, q);
    const __m256i orr = words(red, r, q);
    const __m256i gb = _mm256_or_si256(ob, _mm256_slli_epi16(og, 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row.out + x), _mm256_unpacklo_epi16(gb, orr));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row.out + x + 8), _mm256_unpackhi_epi16(gb, orr));
  }
  // Select words: the colour where their top bit is set, else the video. Each 8 output columns
  // permute the 8 words from their window's first column on: the lanes' low bytes hold twice each
  // offset, and each 128-bit lane's words 0-3 (4-7) are output columns 0-3 and 4-7 (8-11 and 12-15),
  // so halving the lanes and unpacking them with themselves gives the permutes' dword indices.
  [[gnu::target("avx2")]] static __m256i chosen(__m256i video, const uint16_t* words, __m256i offsets) {
    const __m256i w = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words)), offsets);
    const __m256i picked = _mm256_castps_si256(
        _mm256_blendv_ps(_mm256_castsi256_ps(video), _mm256_castsi256_ps(w), _mm256_castsi256_ps(w)));
    return _mm256_and_si256(picked, _mm256_set1_epi32(0x00FFFFFF));
  }
  [[gnu::target("avx2")]] void select(const fused_row& row, int x, __m256i video_lo, __m256i video_hi) const {
    const __m256i halved =
        _mm256_srli_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(overlay.lanes + x)), 1);
    const uint16_t* first = row.prepared + 2 * std::size_t(overlay.columns[x]);
    const uint16_t* second = TwoWindows ? row.prepared + 2 * std::size_t(overlay.columns[x + 8]) : first;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row.out + x),
                        chosen(video_lo, first, _mm256_unpacklo_epi16(halved, halved)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row.out + x + 8),
                        chosen(video_hi, second, _mm256_unpackhi_epi16(halved, halved)));
  }
};

// Sixteen pixels, past the processor's caches where asked (p then starts on 32 bytes).
[[gnu::target("avx2")]] inline void put16(uint32_t* p, __m256i lo, __m256i hi, bool stream) {
  auto* to = reinterpret_cast<__m256i*>(p);
  if (stream) {
    _mm256_stream_si256(to, lo);
    _mm256_stream_si256(to + 1, hi);
  } else {
    _mm256_storeu_si256(to, lo);
    _mm256_storeu_si256(to + 1, hi);
  }
}

// Count rows (1 or 2), copied: the pixel stores cannot change the copies, so their pointers stay
// in registers. Count 0 takes count rows as given, in one loop for both: the conversion alone runs
// faster so. Keep: some row keeps its video (the pass without is compiled apart, where no test for
// a cache row weighs on the loop).
template <int Count, bool Keep, class Blend>
[[gnu::target("avx2")]] int convert_blend_vectors(const fused_row* given, int count, const uint8_t* u,
                                                  const uint8_t* v, int chroma_w, int width, Blend& blend) {
  const int n = Count ? Count : count;
  fused_row copies[2];
  const fused_row* rows = given;
  if constexpr (Count != 0) rows = std::copy(given, given + Count, copies) - Count;
  // Chroma samples 0, 1, 4, 5 | 2, 3, 6, 7 and luma samples 0-3, 8-11 | 4-7, 12-15 zero-extended in
  // one shuffle of their bytes loaded into both halves: a shuffle within halves costs the processor
  // a third of a widening across them.
  const __m256i chroma_order = _mm256_setr_epi8(0, -1, -1, -1, 1, -1, -1, -1, 4, -1, -1, -1, 5, -1, -1, -1,  //
                                                2, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 7, -1, -1, -1);
  const __m256i luma_order = _mm256_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1,  //
                                              4, -1, 5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1);
  const __m256i k_y_low = _mm256_set1_epi16(coef_y - 65536);  // coef_y = 2^16 + this
  const __m256i m_r = _mm256_set1_epi32(65535 - (e_bias - 128 * coef_rv));
  const __m256i m_g = _mm256_set1_epi32(65535 - (e_bias + 128 * coef_gu + 128 * coef_gv));
  const __m256i m_b = _mm256_set1_epi32(65535 - (e_bias - 128 * coef_bu));
  const __m256i neg_rv = _mm256_set1_epi32(-coef_rv), neg_bu = _mm256_set1_epi32(-coef_bu);
  const __m256i k_gu = _mm256_set1_epi32(coef_gu), k_gv = _mm256_set1_epi32(coef_gv);
  const __m256i flip = _mm256_set1_epi16(int16_t(0x8000)), zero = _mm256_setzero_si256();
  // A row's steps are 64 bytes apart: a row that starts on 32 bytes is streamed whole.
  bool stream_cache[2] = {}, stream_out[2] = {};
  for (int i = 0; i < n; ++i)
    stream_cache[i] = rows[i].cache && streams(rows[i], rows[i].cache, 32),
    stream_out[i] = streams(rows[i], rows[i].out, 32);
  const int vector_end = std::min(width, 2 * chroma_w) & ~15;
  for (int x = 0; x < vector_end; x += 16) {
    const __m256i ud = _mm256_shuffle_epi8(
        _mm256_broadcastq_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + x / 2))), chroma_order);
    const __m256i vd = _mm256_shuffle_epi8(
        _mm256_broadcastq_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + x / 2))), chroma_order);
    const chroma_halves2 mr = spread2(_mm256_add_epi32(_mm256_mullo_epi32(vd, neg_rv), m_r));
    const chroma_halves2 mg = spread2(
        _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(ud, k_gu), _mm256_mullo_epi32(vd, k_gv)), m_g));
    const chroma_halves2 mb = spread2(_mm256_add_epi32(_mm256_mullo_epi32(ud, neg_bu), m_b));
    blend.step();
    for (int i = 0; i < n; ++i) {
      const fused_row& row = rows[i];
      const __m256i luma = _mm256_shuffle_epi8(
          _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row.y + x))), luma_order);
      const __m256i al = _mm256_xor_si256(_mm256_mullo_epi16(luma, k_y_low), flip);
      const __m256i ah = _mm256_add_epi16(luma, _mm256_mulhi_epu16(luma, k_y_low));
      const __m256i b_r = _mm256_packus_epi16(channel2(ah, al, mb), channel2(ah, al, mr));
      const __m256i g_0 = _mm256_packus_epi16(channel2(ah, al, mg), zero);
      const __m256i bg = _mm256_unpacklo_epi8(b_r, g_0), r = _mm256_unpackhi_epi8(b_r, g_0);
      const __m256i video_lo = _mm256_unpacklo_epi16(bg, r), video_hi = _mm256_unpackhi_epi16(bg, r);
      if (!Blend::has(row) || !block_shown(row, x)) {
        put16(row.out + x, video_lo, video_hi, stream_out[i]);
        continue;
      }
      if (Keep && row.cache) put16(row.cache + x, video_lo, video_hi, stream_cache[i]);
      blend.store(row, x, bg, r, video_lo, video_hi);
    }
  }
  if (std::count(stream_cache, stream_cache + n, true) + std::count(stream_out, stream_out + n, true))
    _mm_sfence();  // the streamed rows are in place before the composition ends
  return vector_end;
}

template <class Blend>
[[gnu::target("avx2")]] int convert_blend_rows(const fused_row* rows, int count, const uint8_t* u, const uint8_t* v,
                                               int chroma_w, int width, Blend&& blend) {
  if constexpr (std::is_same_v<std::decay_t<Blend>, no_blend>)
    return convert_blend_vectors<0, false>(rows, count, u, v, chroma_w, width, blend);
  if (keeps_video(rows, count))
    return count == 2 ? convert_blend_vectors<2, true>(rows, 2, u, v, chroma_w, width, blend)
                      : convert_blend_vectors<1, true>(rows, 1, u, v, chroma_w, width, blend);
  return count == 2 ? convert_blend_vectors<2, false>(rows, 2, u, v, chroma_w, width, blend)
                    : convert_blend_vectors<1, false>(rows, 1, u, v, chroma_w, width, blend);
}
}  // namespace

[[gnu::target("avx2")]] void convert_blend_avx2(const fused_row* rows, int count, const uint8_t* u, const uint8_t* v,
                                                int chroma_w, int width) {
  const bool blended = rows[0].overlay || (count == 2 && rows[1].overlay);
  const int done = blended ? convert_blend_rows(rows, count, u, v, chroma_w, width, stretched_blend{})
                           : convert_blend_rows(rows, count, u, v, chroma_w, width, no_blend{});
  convert_blend_columns(rows, count, u, v, chroma_w, done, width);
}

[[gnu::target("avx2")]] void convert_blend_prepared_avx2(const fused_row* rows, int count, const uint8_t* u,
                                                         const uint8_t* v, int chroma_w, int width,
                                                         const overlay_lanes& overlay) {
  const bool blended = rows[0].prepared || (count == 2 && rows[1].prepared);
  const bool two_windows = blended && width >= 16 && (overlay.lanes[0] & two_windows_mark);
  const int done = !blended     ? convert_blend_rows(rows, count, u, v, chroma_w, width, no_blend{})
                   : two_windows ? convert_blend_rows(rows, count, u, v, chroma_w, width, picked_blend<true>(overlay))
                                 : convert_blend_rows(rows, count, u, v, chroma_w, width, picked_blend<false>(overlay));
  convert_blend_prepared_columns(rows, count, u, v, chroma_w, done, width, overlay);
}

// Each lane's offset as the byte shuffle's control: the word's two bytes. Where some 16 output
// columns show more than 8 prepared columns, output columns 8-15 count from column 8's instead, and
// every control byte carries two_windows_mark, which the byte shuffle ignores.
bool lay_lanes_avx2(const int32_t* columns, int width, uint16_t* lanes) {
  uint16_t mark = 0;
  if (!lay_offsets(columns, width, 16, 7, lanes)) {
    mark = two_windows_mark;
    for (int x = 0; x + 16 <= width; x += 16) {
      if (!lay_offsets(columns + x, 8, 8, 7, lanes + x) || !lay_offsets(columns + x + 8, 8, 8, 7, lanes + x + 8))
        return false;
      // Each half's offsets come in column order; the pass's order puts columns 0-3 and 8-11 in its
      // first 128-bit lane, 4-7 and 12-15 in its second.
      uint16_t half[16];
      std::copy(lanes + x, lanes + x + 16, half);
      for (int lane = 0; lane < 16; ++lane) {
        const int l = lane / 8, j = lane % 8;
        lanes[x + lane] = half[j < 4 ? 4 * l + j : 8 + 4 * l + (j - 4)];
      }
    }
  }
  for (int x = 0; x < (width & ~15); ++x) lanes[x] = uint16_t((2 * lanes[x] | (2 * lanes[x] + 1) << 8) | mark);
  return true;
}

// Byte `byte` of four pixels in each 128-bit lane as 16-bit words 0-3 (upper: 4-7) of the lane, the
// others zero.
[[gnu::target("avx2")]] static inline __m256i four_words(__m256i px, int byte, bool upper) {
  alignas(32) int8_t control[32];
  for (int i = 0; i < 32; ++i) {
    const int word = i % 16 / 2 - (upper ? 4 : 0);
    control[i] = int8_t(i % 2 == 0 && word >= 0 && word < 4 ? 4 * word + byte : -1);
  }
  return _mm256_shuffle_epi8(px, _mm256_load_si256(reinterpret_cast<const __m256i*>(control)));
}

// An overlay row at its own width: sixteen pixels per step, in column order. The lanes of pixels 0-3
// and 8-11, then 4-7 and 12-15, give each channel's words 0-3 and 4-7 in both 128-bit lanes.
[[gnu::target("avx2")]] void prepare_overlay_avx2(const uint32_t* row, int count, uint16_t* planes, int plane) {
  const __m256i one = _mm256_set1_epi16(1), c255 = _mm256_set1_epi16(255);
  const std::size_t n = std::size_t(plane);
  int x = 0;
  for (; x + 16 <= count; x += 16) {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x + 8));
    const __m256i low = _mm256_permute2x128_si256(first, next, 0x20);
    const __m256i high = _mm256_permute2x128_si256(first, next, 0x31);
    __m256i channel[4];  // blue, green, red, alpha: overlay bytes 2, 1, 0, 3
    for (int c = 0; c < 4; ++c) {
      const int byte = c < 3 ? 2 - c : 3;
      channel[c] = _mm256_or_si256(four_words(low, byte, false), four_words(high, byte, true));
    }
    for (int c = 0; c < 3; ++c)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(planes + c * n + x),
                          _mm256_add_epi16(_mm256_mullo_epi16(channel[c], channel[3]), one));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(planes + 3 * n + x), _mm256_sub_epi16(c255, channel[3]));
  }
  if (x < count) prepare_overlay_portable(row + x, count - x, planes + x, plane);
}

// Eight pixels per step: R and B swapped into XRGB order, the alpha byte kept, clear pixels zeroed.
[[gnu::target("avx2")]] bool prepare_select_avx2(const uint32_t* row, int count, uint16_t* words) {
  const __m256i to_xrgb = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,  //
                                           2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  const __m256i alpha = _mm256_set1_epi32(int32_t(0xFF000000u)), zero = _mm256_setzero_si256();
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
    const __m256i a = _mm256_and_si256(px, alpha);
    const __m256i opaque = _mm256_cmpeq_epi32(a, alpha);
    if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(opaque, _mm256_cmpeq_epi32(a, zero)))) != 0xFF)
      return false;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(words + 2 * std::size_t(x)),
                        _mm256_and_si256(_mm256_shuffle_epi8(px, to_xrgb), opaque));
  }
  return prepare_select_portable(row + x, count - x, words + 2 * std::size_t(x));
}

// Eight alphas per step: the compare marks the clear pixels, whose complement is the bits.
[[gnu::target("avx2")]] void alpha_bits_avx2(const uint32_t* row, int count, uint64_t* bits) {
  const __m256i alpha = _mm256_set1_epi32(int32_t(0xFF000000u)), zero = _mm256_setzero_si256();
  int x = 0;
  for (; x + 64 <= count; x += 64) {
    uint64_t word = 0;
    for (int i = 0; i < 64; i += 8) {
      const __m256i px = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x + i)), alpha);
      const int clear = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(px, zero)));
      word |= uint64_t(~clear & 0xFF) << i;
    }
    bits[x / 64] = word;
  }
  if (x < count) alpha_bits_portable(row + x, count - x, bits + x / 64);
}

// Eight output pixels at a time come from at most eight neighbouring source pixels when the overlay
// is stretched (not shrunk): one load and one permute.
[[gnu::target("avx2")]] void stretch_row_avx2(const uint32_t* row, int row_len, const int32_t* columns, uint32_t* out,
                                              int width) {
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const int base = columns[x];
    if (columns[x + 7] - base < 8 && base + 8 <= row_len) {
      const __m256i idx =
          _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + x)), _mm256_set1_epi32(base));
      const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permutevar8x32_epi32(src, idx));
    } else {
      for (int i = x; i < x + 8; ++i) out[i] = row[columns[i]];
    }
  }
  for (; x < width; ++x) out[x] = row[columns[x]];
}

}  // namespace video::compose_kernels

#endif
