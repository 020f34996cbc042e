// The per-row arithmetic of the CPU compositor: fixed-point YUV 4:2:0 to XRGB8888 and the overlay
// blend. Each has a portable form and, where the CPU offers AVX2, a vector form that gives the same
// pixels bit for bit; the dispatching entry points pick one at first use.
#pragma once
#include <cstdint>

namespace video::compose_kernels {

// One output row from one Y row and the chroma rows it shares; chroma_w is the number of chroma
// samples in the row, at least 1 (the last sample serves any column beyond it).
using convert_row_fn = void (*)(const uint8_t* y, const uint8_t* u, const uint8_t* v, int chroma_w, uint32_t* out,
                                int width);
// out[x] = overlay pixel (bytes R, G, B, A at overlay_row + column_map[x]) blended over video[x].
using blend_row_fn = void (*)(const uint32_t* video, const uint8_t* overlay_row, const int32_t* column_map,
                              uint32_t* out, int width);

uint32_t yuv_to_xrgb(int y, int u, int v);
uint32_t blend_pixel(uint32_t video, const uint8_t* rgba);

void convert_row_portable(const uint8_t* y, const uint8_t* u, const uint8_t* v, int chroma_w, uint32_t* out, int width);
void blend_row_portable(const uint32_t* video, const uint8_t* overlay_row, const int32_t* column_map, uint32_t* out,
                        int width);

// The vector forms, null when the CPU lacks AVX2.
convert_row_fn convert_row_vector();
blend_row_fn blend_row_vector();

// The fastest form this CPU runs.
convert_row_fn convert_row();
blend_row_fn blend_row();

}  // namespace video::compose_kernels
