// The AVX-512 forms of the compositor's row kernels: the AVX2 forms at twice the width, with the
// same pixels as the portable forms.
#include <algorithm>

#include "video/compose_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
// GCC 12's AVX-512 headers trip its own uninitialised-value warnings (_mm512_undefined_*).
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

namespace video::compose_kernels {

#define LORVEK_AVX512 gnu::target("avx512f,avx512bw")

// One colour channel of 32 pixels as 16-bit lanes: 128-bit lane k holds pixels 4k..4k+3, then
// 16+4k..16+4k+3.
[[LORVEK_AVX512]] static inline __m512i convert_channel(__m512i la, __m512i lb, __m512i chroma, __m512i first,
                                                        __m512i second) {
  const __m512i a = _mm512_srai_epi32(_mm512_add_epi32(la, _mm512_permutexvar_epi32(first, chroma)), 16);
  const __m512i b = _mm512_srai_epi32(_mm512_add_epi32(lb, _mm512_permutexvar_epi32(second, chroma)), 16);
  return _mm512_packs_epi32(a, b);
}

[[LORVEK_AVX512]] void convert_row_avx512(const uint8_t* y, const uint8_t* u, const uint8_t* v, int chroma_w,
                                          uint32_t* out, int width) {
  const __m512i k_y = _mm512_set1_epi32(K_Y), l_bias = _mm512_set1_epi32(-16 * K_Y);
  const __m512i k_rv = _mm512_set1_epi32(K_RV), k_gu = _mm512_set1_epi32(-K_GU), k_gv = _mm512_set1_epi32(-K_GV),
                k_bu = _mm512_set1_epi32(K_BU), c128 = _mm512_set1_epi32(128);
  const __m512i first_half = _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
  const __m512i second_half = _mm512_setr_epi32(8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15);
  const __m512i pair_bg = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15));
  const __m512i zero = _mm512_setzero_si512();
  const int vector_end = std::min(width, 2 * chroma_w) & ~31;
  int x = 0;
  for (; x < vector_end; x += 32) {
    const __m512i du =
        _mm512_sub_epi32(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u + x / 2))), c128);
    const __m512i dv =
        _mm512_sub_epi32(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + x / 2))), c128);
    const __m512i cr = _mm512_mullo_epi32(dv, k_rv);
    const __m512i cg = _mm512_add_epi32(_mm512_mullo_epi32(du, k_gu), _mm512_mullo_epi32(dv, k_gv));
    const __m512i cb = _mm512_mullo_epi32(du, k_bu);
    const __m512i la = _mm512_add_epi32(
        _mm512_mullo_epi32(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x))), k_y),
        l_bias);
    const __m512i lb = _mm512_add_epi32(
        _mm512_mullo_epi32(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x + 16))), k_y),
        l_bias);
    const __m512i b16 = convert_channel(la, lb, cb, first_half, second_half);
    const __m512i g16 = convert_channel(la, lb, cg, first_half, second_half);
    const __m512i r16 = convert_channel(la, lb, cr, first_half, second_half);
    const __m512i bg = _mm512_shuffle_epi8(_mm512_packus_epi16(b16, g16), pair_bg);
    const __m512i r0 = _mm512_unpacklo_epi8(_mm512_packus_epi16(r16, zero), zero);
    _mm512_storeu_si512(out + x, _mm512_unpacklo_epi16(bg, r0));
    _mm512_storeu_si512(out + x + 16, _mm512_unpackhi_epi16(bg, r0));
  }
  convert_columns(y, u, v, chroma_w, out, x, width);
}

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

}  // namespace video::compose_kernels

#endif
