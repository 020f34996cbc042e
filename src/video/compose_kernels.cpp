#include "video/compose_kernels.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LORVEK_HAVE_X86 1
#endif

namespace video::compose_kernels {
namespace {

constexpr int32_t K_Y = 76309, K_RV = 104597, K_GU = 25675, K_GV = 53279, K_BU = 132201;

inline int32_t clamp255(int32_t c) { return std::clamp(c, 0, 255); }

// (a + b) / 255 with truncation, exact for every sum up to 255 x 255.
inline uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// Columns from..width-1 of a row; chroma_w is at least 1.
void convert_columns(const uint8_t* y, const uint8_t* u, const uint8_t* v, int chroma_w, uint32_t* out, int from,
                     int width) {
  const int last = chroma_w - 1;
  for (int x = from; x < width; ++x) {
    const int cx = std::min(x >> 1, last);
    out[x] = yuv_to_xrgb(y[x], u[cx], v[cx]);
  }
}

#ifdef LORVEK_HAVE_X86

// One colour channel of sixteen pixels as 16-bit lanes: per 128-bit lane pixels 0-3 and 8-11, then
// 4-7 and 12-15.
__attribute__((target("avx2"))) inline __m256i convert_channel(__m256i la, __m256i lb, __m256i chroma, __m256i first,
                                                               __m256i second) {
  const __m256i a = _mm256_srai_epi32(_mm256_add_epi32(la, _mm256_permutevar8x32_epi32(chroma, first)), 16);
  const __m256i b = _mm256_srai_epi32(_mm256_add_epi32(lb, _mm256_permutevar8x32_epi32(chroma, second)), 16);
  return _mm256_packs_epi32(a, b);
}

// Sixteen pixels per step: the chroma terms are worked out once per chroma sample and spread over
// the two pixels that share it; packing to bytes saturates, which is the clamp to 0..255.
__attribute__((target("avx2"))) void convert_row_avx2(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                                                      int chroma_w, uint32_t* out, int width) {
  const __m256i k_y = _mm256_set1_epi32(K_Y), l_bias = _mm256_set1_epi32(-16 * K_Y);
  const __m256i k_rv = _mm256_set1_epi32(K_RV), k_gu = _mm256_set1_epi32(-K_GU), k_gv = _mm256_set1_epi32(-K_GV),
                k_bu = _mm256_set1_epi32(K_BU), c128 = _mm256_set1_epi32(128);
  const __m256i first_half = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3), second_half = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
  const __m256i pair_bg = _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15,  //
                                           0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
  const __m256i zero = _mm256_setzero_si256();
  const int vector_end = std::min(width, 2 * chroma_w) & ~15;
  int x = 0;
  for (; x < vector_end; x += 16) {
    const __m256i du = _mm256_sub_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + x / 2))), c128);
    const __m256i dv = _mm256_sub_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + x / 2))), c128);
    const __m256i cr = _mm256_mullo_epi32(dv, k_rv);
    const __m256i cg = _mm256_add_epi32(_mm256_mullo_epi32(du, k_gu), _mm256_mullo_epi32(dv, k_gv));
    const __m256i cb = _mm256_mullo_epi32(du, k_bu);
    const __m256i la = _mm256_add_epi32(
        _mm256_mullo_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + x))), k_y), l_bias);
    const __m256i lb = _mm256_add_epi32(
        _mm256_mullo_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + x + 8))), k_y), l_bias);
    const __m256i b16 = convert_channel(la, lb, cb, first_half, second_half);
    const __m256i g16 = convert_channel(la, lb, cg, first_half, second_half);
    const __m256i r16 = convert_channel(la, lb, cr, first_half, second_half);
    const __m256i bg = _mm256_shuffle_epi8(_mm256_packus_epi16(b16, g16), pair_bg);
    const __m256i r0 = _mm256_unpacklo_epi8(_mm256_packus_epi16(r16, zero), zero);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_unpacklo_epi16(bg, r0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 8), _mm256_unpackhi_epi16(bg, r0));
  }
  convert_columns(y, u, v, chroma_w, out, x, width);
}

// (o * a + c * (255 - a)) / 255 per 16-bit lane; x / 255 is (x * 0x8081) >> 23 for x up to 65535.
__attribute__((target("avx2"))) inline __m256i blend_lanes(__m256i o, __m256i c, __m256i a, __m256i inv_a) {
  const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(o, a), _mm256_mullo_epi16(c, inv_a));
  return _mm256_srli_epi16(_mm256_mulhi_epu16(sum, _mm256_set1_epi16(int16_t(0x8081))), 7);
}

__attribute__((target("avx2"))) void blend_row_avx2(const uint32_t* video, const uint32_t* overlay, uint32_t* out,
                                                    int width) {
  // Overlay bytes R, G, B, A reordered to the output's B, G, R; the alpha spread to both 16-bit
  // halves of each pixel.
  const __m256i to_bgra = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,  //
                                           2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  const __m256i alpha16 = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1,  //
                                           3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
  const __m256i low_bytes = _mm256_set1_epi16(0x00FF), c255 = _mm256_set1_epi16(255);
  const __m256i rgb_mask = _mm256_set1_epi32(0x00FFFFFF);
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m256i o_raw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(overlay + x));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(video + x));
    const __m256i o = _mm256_shuffle_epi8(o_raw, to_bgra);
    const __m256i a = _mm256_shuffle_epi8(o_raw, alpha16);
    const __m256i inv_a = _mm256_sub_epi16(c255, a);
    const __m256i even = blend_lanes(_mm256_and_si256(o, low_bytes), _mm256_and_si256(c, low_bytes), a, inv_a);
    const __m256i odd = blend_lanes(_mm256_srli_epi16(o, 8), _mm256_srli_epi16(c, 8), a, inv_a);
    const __m256i px = _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_and_si256(px, rgb_mask));
  }
  if (x < width) blend_row_portable(video + x, overlay + x, out + x, width - x);
}

bool cpu_has_avx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

}  // namespace

uint32_t yuv_to_xrgb(int y, int u, int v) {
  const int32_t l = (y - 16) * K_Y;
  const int32_t r = (l + K_RV * (v - 128)) >> 16;
  const int32_t g = (l - K_GU * (u - 128) - K_GV * (v - 128)) >> 16;
  const int32_t b = (l + K_BU * (u - 128)) >> 16;
  return uint32_t(clamp255(r)) << 16 | uint32_t(clamp255(g)) << 8 | uint32_t(clamp255(b));
}

uint32_t blend_pixel(uint32_t video, const uint8_t* rgba) {
  const uint32_t a = rgba[3];
  if (a == 0) return video;
  if (a == 255) return uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
  auto mix = [&](uint32_t o, uint32_t c) { return div255(o * a + c * (255 - a)); };
  return mix(rgba[0], (video >> 16) & 0xFF) << 16 | mix(rgba[1], (video >> 8) & 0xFF) << 8 | mix(rgba[2], video & 0xFF);
}

void convert_row_portable(const uint8_t* y, const uint8_t* u, const uint8_t* v, int chroma_w, uint32_t* out, int width) {
  convert_columns(y, u, v, chroma_w, out, 0, width);
}

void blend_row_portable(const uint32_t* video, const uint32_t* overlay, uint32_t* out, int width) {
  for (int x = 0; x < width; ++x) out[x] = blend_pixel(video[x], reinterpret_cast<const uint8_t*>(overlay + x));
}

convert_row_fn convert_row_vector() {
#ifdef LORVEK_HAVE_X86
  if (cpu_has_avx2()) return convert_row_avx2;
#endif
  return nullptr;
}

blend_row_fn blend_row_vector() {
#ifdef LORVEK_HAVE_X86
  if (cpu_has_avx2()) return blend_row_avx2;
#endif
  return nullptr;
}

convert_row_fn convert_row() {
  static const convert_row_fn chosen = convert_row_vector() ? convert_row_vector() : convert_row_portable;
  return chosen;
}

blend_row_fn blend_row() {
  static const blend_row_fn chosen = blend_row_vector() ? blend_row_vector() : blend_row_portable;
  return chosen;
}

}  // namespace video::compose_kernels
