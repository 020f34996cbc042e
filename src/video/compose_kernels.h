// The per-row arithmetic of the CPU compositor: fixed-point YUV 4:2:0 to XRGB8888 and the overlay
// blend. Each has a portable form and, where the CPU offers them, vector forms that give the same
// pixels bit for bit; fastest_form picks the fastest at first use.
#pragma once
#include <cstdint>
#include <vector>

namespace video::compose_kernels {

// The fixed-point colour conversion, per channel in 32-bit integers with arithmetic shifts:
// L = (Y - 16) * coef_y; R = (L + coef_rv (V - 128)) >> 16; G = (L - coef_gu (U - 128) - coef_gv (V - 128)) >> 16;
// B = (L + coef_bu (U - 128)) >> 16; each clamped to 0..255. The GPU renderers use the same numbers.
inline constexpr int32_t coef_y = 76309, coef_rv = 104597, coef_gu = 25675, coef_gv = 53279, coef_bu = 132201;

// out[x] = overlay[x] (bytes R, G, B, A) blended over video[x].
using blend_row_fn = void (*)(const uint32_t* video, const uint32_t* overlay, uint32_t* out, int width);

// out[x] = row[columns[x]] for a row of row_len pixels: an overlay row stretched to the output
// (columns never decrease).
using stretch_row_fn = void (*)(const uint32_t* row, int row_len, const int32_t* columns, uint32_t* out, int width);

uint32_t yuv_to_xrgb(int y, int u, int v);
uint32_t blend_pixel(uint32_t video, const uint8_t* rgba);

// One output row from one Y row and the chroma rows it shares; chroma_w is the number of chroma
// samples in the row, at least 1 (the last sample serves any column beyond it).
void convert_row_portable(const uint8_t* y, const uint8_t* u, const uint8_t* v, int chroma_w, uint32_t* out, int width);
void blend_row_portable(const uint32_t* video, const uint32_t* overlay, uint32_t* out, int width);
void stretch_row_portable(const uint32_t* row, int row_len, const int32_t* columns, uint32_t* out, int width);
// Columns from..width-1 of a row: the vector forms finish their rows with it.
void convert_columns(const uint8_t* y, const uint8_t* u, const uint8_t* v, int chroma_w, uint32_t* out, int from,
                     int width);

// One output row of the single pass over new video: converted and, where an overlay row is given,
// blended with it into its output row, the video kept in its cache row where one is given. A row
// without overlay is converted into its output row alone (the output row then holds the video, and
// the cache row is untouched).
//
// Where a row's overlay shows in only some blocks of overlay_block output columns, the others are
// converted into the output row alone, like a row without overlay: a mostly clear overlay then
// costs little more than the plain conversion.
inline constexpr int overlay_block = 32;
struct fused_row {
  const uint8_t* y;
  uint32_t* cache;  // where the video under the overlay is kept, or null
  uint32_t* out;
  const uint32_t* overlay;   // the stretched overlay row (bytes R, G, B, A), or null
  const uint16_t* prepared;  // or the overlay row as prepared planes (see overlay_lanes), or null
  const uint8_t* shown;      // per block: nonzero where the overlay shows; null when it shows in every block
  // The row is written past the processor's caches where the vector forms can (cache and output
  // rows that start on a vector's alignment): for pictures too large for the caches to keep, whose
  // cache is read only when the overlay alone changes and whose output goes on to the front end.
  bool stream = false;
  // The prepared row holds select words (see prepare_select_fn), not planes: every pixel it shows
  // is opaque or clear.
  bool selects = false;
};

inline bool block_shown(const fused_row& row, int x) { return !row.shown || row.shown[x / overlay_block]; }
// Whether a vector form streams pixels of the row (its cache or its output) with stores of the
// given alignment.
inline bool streams(const fused_row& row, const uint32_t* pixels, std::uintptr_t alignment) {
  return row.stream && reinterpret_cast<std::uintptr_t>(pixels) % alignment == 0;
}
// Whether some of count rows (1 or 2) keeps its video in a cache row: the vector forms compile the
// pass without apart.
inline bool keeps_video(const fused_row* rows, int count) { return rows[0].cache || (count == 2 && rows[1].cache); }

// Sets bit x of bits (count + 63) / 64 words) where pixel x (bytes R, G, B, A) has a nonzero alpha.
void alpha_bits_portable(const uint32_t* row, int count, uint64_t* bits);
void alpha_bits_avx2(const uint32_t* row, int count, uint64_t* bits);
void alpha_bits_avx512(const uint32_t* row, int count, uint64_t* bits);
// The fastest of those this CPU runs.
void alpha_bits(const uint32_t* row, int count, uint64_t* bits);
// One or two rows (count) that share the chroma rows u and v: the chroma terms are worked out once
// for both, and each row is written while its samples are still in the first-level cache.
using convert_blend_fn = void (*)(const fused_row* rows, int count, const uint8_t* u, const uint8_t* v, int chroma_w,
                                  int width);

// Prepared overlay rows: the shown part of an overlay row as four planes of 16-bit words, each of
// `plane` words (at least its width + 32): o a + 1 for blue, green and red, then 255 - a. The blend
// then costs a multiply, an add and a multiply per channel, and rows that show the same overlay row
// share the work of preparing it. The overlay row is prepared at its own width, in column order, and
// each vector of output columns picks its words from the prepared columns from its first one's on,
// as its form's lanes say.
struct overlay_lanes {
  const int32_t* columns;  // prepared column under each output column
  const uint16_t* lanes;   // per vector of output columns, in the form's lane order: which column to pick
  int plane;
};
using prepare_fn = void (*)(const uint32_t* row, int count, uint16_t* planes, int plane);
// An overlay row whose alphas are all 0 or 255 (a game's sprites and digits), prepared as one 32-bit
// word per column in place of the planes (word x at 16-bit words 2x and 2x + 1): its colour as
// XRGB8888 with all of X set where opaque, zero where clear. The blend then picks the video or the
// colour, which is what the formula gives for those alphas. Returns false, having written some of
// the words, when some alpha is neither.
using prepare_select_fn = bool (*)(const uint32_t* row, int count, uint16_t* words);
// Fills lanes for output columns 0 .. width rounded down to the form's vector; false when some
// output columns show more overlay columns than the form picks from (a shrunk overlay), which the
// prepared pass then leaves to the stretched pass.
using lay_lanes_fn = bool (*)(const int32_t* columns, int width, uint16_t* lanes);
// The vector forms' lanes: for each `vector` output columns (16 or 32) in the single pass's lane
// order (128-bit lane L holds pixels 4L..4L+3 and vector/2 + 4L..vector/2 + 4L+3), the offset of each
// column from the first one's; false where one passes `most`.
bool lay_offsets(const int32_t* columns, int width, int vector, int most, uint16_t* lanes);
using convert_blend_prepared_fn = void (*)(const fused_row* rows, int count, const uint8_t* u, const uint8_t* v,
                                           int chroma_w, int width, const overlay_lanes& overlay);
struct prepared_form {
  prepare_fn prepare;
  lay_lanes_fn lay_lanes;
  convert_blend_prepared_fn convert_blend;
  prepare_select_fn prepare_select;  // null for forms whose pass takes no select words
};

void convert_blend_portable(const fused_row* rows, int count, const uint8_t* u, const uint8_t* v, int chroma_w,
                            int width);
// Columns from..width-1 of stretched rows: the vector forms finish their rows with it.
void convert_blend_columns(const fused_row* rows, int count, const uint8_t* u, const uint8_t* v, int chroma_w,
                           int from, int width);
void prepare_overlay_portable(const uint32_t* row, int count, uint16_t* planes, int plane);
bool prepare_select_portable(const uint32_t* row, int count, uint16_t* words);
// Columns from..width-1 of prepared rows: the vector forms finish their rows with it.
void convert_blend_prepared_columns(const fused_row* rows, int count, const uint8_t* u, const uint8_t* v,
                                    int chroma_w, int from, int width, const overlay_lanes& overlay);

struct kernel_form {
  const char* name;
  blend_row_fn blend;
  stretch_row_fn stretch;
  convert_blend_fn convert_blend;
  prepared_form prepared;  // all null where the form has no prepared pass
};
// The vector forms this CPU runs, fastest last.
std::vector<kernel_form> vector_forms();

// The fastest form this CPU runs.
const kernel_form& fastest_form();

// Only to be called where the CPU has the instructions (see vector_forms).
void blend_row_avx2(const uint32_t* video, const uint32_t* overlay, uint32_t* out, int width);
void stretch_row_avx2(const uint32_t* row, int row_len, const int32_t* columns, uint32_t* out, int width);
void convert_blend_avx2(const fused_row* rows, int count, const uint8_t* u, const uint8_t* v, int chroma_w, int width);
void prepare_overlay_avx2(const uint32_t* row, int count, uint16_t* planes, int plane);
bool prepare_select_avx2(const uint32_t* row, int count, uint16_t* words);
bool lay_lanes_avx2(const int32_t* columns, int width, uint16_t* lanes);
void convert_blend_prepared_avx2(const fused_row* rows, int count, const uint8_t* u, const uint8_t* v, int chroma_w,
                                 int width, const overlay_lanes& overlay);
void blend_row_avx512(const uint32_t* video, const uint32_t* overlay, uint32_t* out, int width);
void stretch_row_avx512(const uint32_t* row, int row_len, const int32_t* columns, uint32_t* out, int width);
void prepare_overlay_avx512(const uint32_t* row, int count, uint16_t* planes, int plane);
bool lay_lanes_avx512(const int32_t* columns, int width, uint16_t* lanes);
void convert_blend_prepared_avx512(const fused_row* rows, int count, const uint8_t* u, const uint8_t* v, int chroma_w,
                                   int width, const overlay_lanes& overlay);

}  // namespace video::compose_kernels
