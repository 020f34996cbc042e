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

__attribute__((target("avx2"))) void convert_row_avx2(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                                                      int chroma_w, uint32_t* out, int width) {
  const __m256i k_y = _mm256_set1_epi32(K_Y), k_rv = _mm256_set1_epi32(K_RV), k_gu = _mm256_set1_epi32(K_GU),
                k_gv = _mm256_set1_epi32(K_GV), k_bu = _mm256_set1_epi32(K_BU);
  const __m256i c16 = _mm256_set1_epi32(16), c128 = _mm256_set1_epi32(128);
  const __m256i zero = _mm256_setzero_si256(), max = _mm256_set1_epi32(255);
  // Only columns whose chroma sample exists go through the vector loop.
  const int vector_end = std::min(width, 2 * chroma_w) & ~7;
  int x = 0;
  for (; x < vector_end; x += 8) {
    uint32_t u4, v4;
    std::memcpy(&u4, u + x / 2, 4);
    std::memcpy(&v4, v + x / 2, 4);
    const __m128i u8 = _mm_cvtsi32_si128(int(u4)), v8 = _mm_cvtsi32_si128(int(v4));
    const __m256i yy = _mm256_sub_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + x))), c16);
    const __m256i uu = _mm256_sub_epi32(_mm256_cvtepu8_epi32(_mm_unpacklo_epi8(u8, u8)), c128);
    const __m256i vv = _mm256_sub_epi32(_mm256_cvtepu8_epi32(_mm_unpacklo_epi8(v8, v8)), c128);
    const __m256i l = _mm256_mullo_epi32(yy, k_y);
    __m256i r = _mm256_srai_epi32(_mm256_add_epi32(l, _mm256_mullo_epi32(vv, k_rv)), 16);
    __m256i g = _mm256_srai_epi32(
        _mm256_sub_epi32(_mm256_sub_epi32(l, _mm256_mullo_epi32(uu, k_gu)), _mm256_mullo_epi32(vv, k_gv)), 16);
    __m256i b = _mm256_srai_epi32(_mm256_add_epi32(l, _mm256_mullo_epi32(uu, k_bu)), 16);
    r = _mm256_min_epi32(_mm256_max_epi32(r, zero), max);
    g = _mm256_min_epi32(_mm256_max_epi32(g, zero), max);
    b = _mm256_min_epi32(_mm256_max_epi32(b, zero), max);
    const __m256i px = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r, 16), _mm256_slli_epi32(g, 8)), b);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), px);
  }
  convert_columns(y, u, v, chroma_w, out, x, width);
}

// (o * a + c * (255 - a)) / 255 in sixteen 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i blend_channels(__m256i o, __m256i c, __m256i a) {
  const __m256i c255 = _mm256_set1_epi16(255), one = _mm256_set1_epi16(1);
  const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(o, a), _mm256_mullo_epi16(c, _mm256_sub_epi16(c255, a)));
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(sum, one), _mm256_srli_epi16(sum, 8)), 8);
}

__attribute__((target("avx2"))) void blend_row_avx2(const uint32_t* video, const uint8_t* overlay_row,
                                                    const int32_t* column_map, uint32_t* out, int width) {
  // Overlay bytes R, G, B, A reordered to the output's B, G, R and the alpha spread over all four.
  const __m256i to_bgra = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,  //
                                           2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  const __m256i spread_alpha = _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15,  //
                                                3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i rgb_mask = _mm256_set1_epi32(0x00FFFFFF);
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m256i offsets = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(column_map + x));
    const __m256i o = _mm256_i32gather_epi32(reinterpret_cast<const int*>(overlay_row), offsets, 1);
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(video + x));
    const __m256i ob = _mm256_shuffle_epi8(o, to_bgra);
    const __m256i a = _mm256_shuffle_epi8(o, spread_alpha);
    const __m256i lo = blend_channels(_mm256_unpacklo_epi8(ob, zero), _mm256_unpacklo_epi8(c, zero), _mm256_unpacklo_epi8(a, zero));
    const __m256i hi = blend_channels(_mm256_unpackhi_epi8(ob, zero), _mm256_unpackhi_epi8(c, zero), _mm256_unpackhi_epi8(a, zero));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_and_si256(_mm256_packus_epi16(lo, hi), rgb_mask));
  }
  if (x < width) blend_row_portable(video + x, overlay_row, column_map + x, out + x, width - x);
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

void blend_row_portable(const uint32_t* video, const uint8_t* overlay_row, const int32_t* column_map, uint32_t* out,
                        int width) {
  for (int x = 0; x < width; ++x) out[x] = blend_pixel(video[x], overlay_row + column_map[x]);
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
