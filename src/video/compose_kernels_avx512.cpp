// The AVX-512 forms of the compositor's row kernels, with the same pixels as the portable forms.
#include <algorithm>
#include <cstdint>

#include "video/compose_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
// GCC 12's AVX-512 headers trip its own uninitialised-value warnings (_mm512_undefined_*).
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

namespace video::compose_kernels {

#define LORVEK_AVX512 gnu::target("avx512f,avx512bw")

// (o * a + c * (255 - a)) / 255 per 16-bit lane; x / 255 is (x * 0x8081) >> 23 for x up to 65535.
[[LORVEK_AVX512]] static inline __m512i blend_lanes(__m512i o, __m512i c, __m512i a, __m512i inv_a) {
  const __m512i sum = _mm512_add_epi16(_mm512_mullo_epi16(o, a), _mm512_mullo_epi16(c, inv_a));
  return _mm512_srli_epi16(_mm512_mulhi_epu16(sum, _mm512_set1_epi16(int16_t(0x8081))), 7);
}

[[LORVEK_AVX512]] void blend_row_avx512(const uint32_t* video, const uint32_t* overlay, uint32_t* out, int width) {
  const __m512i to_bgra = _mm512_broadcast_i32x4(_mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15));
  const __m512i alpha16 =
      _mm512_broadcast_i32x4(_mm_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1));
  const __m512i low_bytes = _mm512_set1_epi16(0x00FF), c255 = _mm512_set1_epi16(255);
  const __m512i rgb_mask = _mm512_set1_epi32(0x00FFFFFF);
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const __m512i o_raw = _mm512_loadu_si512(overlay + x);
    const __m512i c = _mm512_loadu_si512(video + x);
    const __m512i o = _mm512_shuffle_epi8(o_raw, to_bgra);
    const __m512i a = _mm512_shuffle_epi8(o_raw, alpha16);
    const __m512i inv_a = _mm512_sub_epi16(c255, a);
    const __m512i even = blend_lanes(_mm512_and_si512(o, low_bytes), _mm512_and_si512(c, low_bytes), a, inv_a);
    const __m512i odd = blend_lanes(_mm512_srli_epi16(o, 8), _mm512_srli_epi16(c, 8), a, inv_a);
    const __m512i px = _mm512_or_si512(even, _mm512_slli_epi16(odd, 8));
    _mm512_storeu_si512(out + x, _mm512_and_si512(px, rgb_mask));
  }
  if (x < width) blend_row_avx2(video + x, overlay + x, out + x, width - x);
}

[[LORVEK_AVX512]] void stretch_row_avx512(const uint32_t* row, int row_len, const int32_t* columns, uint32_t* out,
                                          int width) {
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const int base = columns[x];
    if (columns[x + 15] - base < 16 && base + 16 <= row_len) {
      const __m512i idx = _mm512_sub_epi32(_mm512_loadu_si512(columns + x), _mm512_set1_epi32(base));
      _mm512_storeu_si512(out + x, _mm512_permutexvar_epi32(idx, _mm512_loadu_si512(row + base)));
    } else {
      for (int i = x; i < x + 16; ++i) out[i] = row[columns[i]];
    }
  }
  if (x < width) stretch_row_avx2(row, row_len, columns + x, out + x, width - x);
}

// The single pass over new video, 32 pixels of one or two rows per step, in 16-bit lanes.
//
// Lane order: the 32 pixels of a step sit in the 16-bit lanes so that 128-bit lane L holds pixels
// 4L..4L+3 and 16+4L..16+4L+3. The in-lane unpacks that assemble the XRGB words then put pixels
// 0-15 in one register and 16-31 in the other, in order, with no lane-crossing shuffle at the end.
//
// Exactness: a channel is (Y coef_y + E) >> 16, where E is the chroma term less 16 coef_y. With
// Y coef_y = Ah 2^16 + Al and M = 65535 - E = Mh 2^16 + Ml (Al, Ml in 0..65535), the sum's high half
// is Ah - Mh plus the carry of Al + 65535 - Ml, which is 1 exactly when Al > Ml. Every term stays
// within 16 bits, and packing to bytes with saturation is the clamp to 0..255.
//
// The blend: (o a + c (255 - a)) / 255 truncated equals ((o a + 1 + c (255 - a)) * 257) >> 16 for
// every sum up to 255 x 255; the overlay row comes prepared as o a + 1 per channel and 255 - a.
// Prepared words are picked per 32 output columns with one permute per plane, so a stretched
// overlay is never written out at the output width.

namespace {

// Chroma terms of 16 samples, spread so that both pixels of a sample see them: high and low halves
// of M for one channel.
struct chroma_halves {
  __m512i high, low;
};

[[LORVEK_AVX512]] inline chroma_halves spread(__m512i m) {
  const __m512i high = _mm512_broadcast_i32x4(_mm_setr_epi8(2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15));
  const __m512i low = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13));
  return {_mm512_shuffle_epi8(m, high), _mm512_shuffle_epi8(m, low)};
}

[[LORVEK_AVX512]] inline __m512i channel(__m512i ah, __m512i al, const chroma_halves& m) {
  const __mmask32 carry = _mm512_cmpgt_epu16_mask(al, m.low);
  const __m512i sum = _mm512_sub_epi16(ah, m.high);
  return _mm512_mask_sub_epi16(sum, carry, sum, _mm512_set1_epi16(-1));
}

// (prepared + c q) * 257 >> 16, c in 0..255.
[[LORVEK_AVX512]] inline __m512i blend_words(__m512i c, __m512i prepared, __m512i q) {
  return _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_mullo_epi16(c, q), prepared), _mm512_set1_epi16(257));
}

constexpr int32_t e_bias = -16 * coef_y;

// Thirty-two pixels, past the processor's caches where asked (p then starts on a line).
[[LORVEK_AVX512]] inline void put32(uint32_t* p, __m512i lo, __m512i hi, bool stream) {
  if (stream) {
    _mm512_stream_si512(reinterpret_cast<__m512i*>(p), lo);
    _mm512_stream_si512(reinterpret_cast<__m512i*>(p + 16), hi);
  } else {
    _mm512_storeu_si512(p, lo);
    _mm512_storeu_si512(p + 16, hi);
  }
}

}  // namespace

// Pixel words 0 (bytes R, G) and 1 (bytes B, A) of 32 overlay pixels gathered in column order, then
// split into bytes.
[[LORVEK_AVX512]] void prepare_overlay_avx512(const uint32_t* row, int count, uint16_t* planes, int plane) {
  alignas(64) uint16_t even_words[32], odd_words[32];
  for (int i = 0; i < 32; ++i) even_words[i] = uint16_t(2 * i), odd_words[i] = uint16_t(2 * i + 1);
  const __m512i even = _mm512_load_si512(even_words), odd = _mm512_load_si512(odd_words);
  const __m512i low_bytes = _mm512_set1_epi16(0x00FF), one = _mm512_set1_epi16(1), c255 = _mm512_set1_epi16(255);
  int x = 0;
  for (; x + 32 <= count; x += 32) {
    const __m512i first = _mm512_loadu_si512(row + x), next = _mm512_loadu_si512(row + x + 16);
    const __m512i rg = _mm512_permutex2var_epi16(first, even, next), ba = _mm512_permutex2var_epi16(first, odd, next);
    const __m512i a = _mm512_srli_epi16(ba, 8);
    const __m512i channels[3] = {_mm512_and_si512(ba, low_bytes), _mm512_srli_epi16(rg, 8),
                                 _mm512_and_si512(rg, low_bytes)};  // blue, green, red
    for (int c = 0; c < 3; ++c)
      _mm512_storeu_si512(planes + std::size_t(c) * plane + x,
                          _mm512_add_epi16(_mm512_mullo_epi16(channels[c], a), one));
    _mm512_storeu_si512(planes + std::size_t(3) * plane + x, _mm512_sub_epi16(c255, a));
  }
  if (x < count) prepare_overlay_portable(row + x, count - x, planes + x, plane);
}

// Sixteen alphas per test, which marks the pixels whose alpha byte is not zero; four tests make a
// word in the mask registers.
[[LORVEK_AVX512]] void alpha_bits_avx512(const uint32_t* row, int count, uint64_t* bits) {
  const __m512i alpha = _mm512_set1_epi32(int32_t(0xFF000000u));
  int x = 0;
  for (; x + 64 <= count; x += 64) {
    const __mmask16 m0 = _mm512_test_epi32_mask(_mm512_loadu_si512(row + x), alpha);
    const __mmask16 m1 = _mm512_test_epi32_mask(_mm512_loadu_si512(row + x + 16), alpha);
    const __mmask16 m2 = _mm512_test_epi32_mask(_mm512_loadu_si512(row + x + 32), alpha);
    const __mmask16 m3 = _mm512_test_epi32_mask(_mm512_loadu_si512(row + x + 48), alpha);
    bits[x / 64] = _cvtmask64_u64(_mm512_kunpackd(_mm512_kunpackw(m3, m2), _mm512_kunpackw(m1, m0)));
  }
  if (x < count) alpha_bits_portable(row + x, count - x, bits + x / 64);
}

bool lay_lanes_avx512(const int32_t* columns, int width, uint16_t* lanes) {
  return lay_offsets(columns, width, 32, 31, lanes);
}

namespace {
struct prepared_words {
  __m512i b, g, r, q;
};

// The prepared words under output columns x..x+31, in lane order.
[[LORVEK_AVX512]] inline prepared_words gather_prepared(const uint16_t* planes, const overlay_lanes& overlay, int x) {
  const __m512i lanes = _mm512_loadu_si512(overlay.lanes + x);
  const uint16_t* p = planes + overlay.columns[x];
  const std::size_t plane = std::size_t(overlay.plane);
  return {_mm512_permutexvar_epi16(lanes, _mm512_loadu_si512(p)),
          _mm512_permutexvar_epi16(lanes, _mm512_loadu_si512(p + plane)),
          _mm512_permutexvar_epi16(lanes, _mm512_loadu_si512(p + 2 * plane)),
          _mm512_permutexvar_epi16(lanes, _mm512_loadu_si512(p + 3 * plane))};
}

// Keep: some row keeps its video (the pass without is compiled apart, where no test for a cache
// row weighs on the loop).
template <bool Keep>
[[LORVEK_AVX512]] int convert_blend_prepared_vectors(const fused_row* rows, int count, const uint8_t* u,
                                                     const uint8_t* v, int chroma_w, int width,
                                                     const overlay_lanes& overlay) {
  const __m256i luma_order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const __m128i chroma_order = _mm_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
  const __m512i k_y_low = _mm512_set1_epi16(coef_y - 65536);  // coef_y = 2^16 + this
  // M = 65535 - E per channel: -K U and -K V plus these constants.
  const __m512i m_r = _mm512_set1_epi32(65535 - (e_bias - 128 * coef_rv));
  const __m512i m_g = _mm512_set1_epi32(65535 - (e_bias + 128 * coef_gu + 128 * coef_gv));
  const __m512i m_b = _mm512_set1_epi32(65535 - (e_bias - 128 * coef_bu));
  const __m512i neg_rv = _mm512_set1_epi32(-coef_rv), neg_bu = _mm512_set1_epi32(-coef_bu);
  const __m512i k_gu = _mm512_set1_epi32(coef_gu), k_gv = _mm512_set1_epi32(coef_gv);
  const __m512i low_bytes = _mm512_set1_epi16(0x00FF), zero = _mm512_setzero_si512();
  // Both rows of a pair most often show the same overlay row.
  const bool shared = count == 2 && rows[0].prepared && rows[1].prepared == rows[0].prepared;
  // A row's steps are 128 bytes apart: a row that starts on a line is streamed whole.
  bool stream_cache[2] = {}, stream_out[2] = {};
  for (int i = 0; i < count; ++i)
    stream_cache[i] = rows[i].cache && streams(rows[i], rows[i].cache, 64),
    stream_out[i] = streams(rows[i], rows[i].out, 64);
  const int vector_end = std::min(width, 2 * chroma_w) & ~31;
  for (int x = 0; x < vector_end; x += 32) {
    const __m512i ud = _mm512_cvtepu8_epi32(
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u + x / 2)), chroma_order));
    const __m512i vd = _mm512_cvtepu8_epi32(
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + x / 2)), chroma_order));
    const chroma_halves mr = spread(_mm512_add_epi32(_mm512_mullo_epi32(vd, neg_rv), m_r));
    const chroma_halves mg = spread(
        _mm512_add_epi32(_mm512_add_epi32(_mm512_mullo_epi32(ud, k_gu), _mm512_mullo_epi32(vd, k_gv)), m_g));
    const chroma_halves mb = spread(_mm512_add_epi32(_mm512_mullo_epi32(ud, neg_bu), m_b));
    prepared_words over = {};
    int over_at = -1;
    for (int i = 0; i < count; ++i) {
      const fused_row& row = rows[i];
      const __m512i luma = _mm512_cvtepu8_epi16(
          _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.y + x)), luma_order));
      const __m512i al = _mm512_mullo_epi16(luma, k_y_low);
      const __m512i ah = _mm512_add_epi16(luma, _mm512_mulhi_epu16(luma, k_y_low));
      const __m512i b_r = _mm512_packus_epi16(channel(ah, al, mb), channel(ah, al, mr));
      const __m512i g_0 = _mm512_packus_epi16(channel(ah, al, mg), zero);
      const __m512i bg = _mm512_unpacklo_epi8(b_r, g_0), r = _mm512_unpackhi_epi8(b_r, g_0);
      const __m512i video_lo = _mm512_unpacklo_epi16(bg, r), video_hi = _mm512_unpackhi_epi16(bg, r);
      if (!row.prepared || !block_shown(row, x)) {
        put32(row.out + x, video_lo, video_hi, stream_out[i]);
        continue;
      }
      if (Keep && row.cache) put32(row.cache + x, video_lo, video_hi, stream_cache[i]);
      if (!shared || over_at != x) over = gather_prepared(row.prepared, overlay, x), over_at = x;
      const __m512i ob = blend_words(_mm512_and_si512(bg, low_bytes), over.b, over.q);
      const __m512i og = blend_words(_mm512_srli_epi16(bg, 8), over.g, over.q);
      const __m512i orr = blend_words(r, over.r, over.q);
      const __m512i gb = _mm512_or_si512(ob, _mm512_slli_epi16(og, 8));
      put32(row.out + x, _mm512_unpacklo_epi16(gb, orr), _mm512_unpackhi_epi16(gb, orr), stream_out[i]);
    }
  }
  _mm_sfence();  // the streamed rows are in place before the composition ends
  return vector_end;
}
}  // namespace

[[LORVEK_AVX512]] void convert_blend_prepared_avx512(const fused_row* rows, int count, const uint8_t* u,
                                                     const uint8_t* v, int chroma_w, int width,
                                                     const overlay_lanes& overlay) {
  const int done = keeps_video(rows, count)
                       ? convert_blend_prepared_vectors<true>(rows, count, u, v, chroma_w, width, overlay)
                       : convert_blend_prepared_vectors<false>(rows, count, u, v, chroma_w, width, overlay);
  convert_blend_prepared_columns(rows, count, u, v, chroma_w, done, width, overlay);
}

}  // namespace video::compose_kernels

#endif
