// The pixel program of both GPU renderers: the disc picture's bytes converted from YUV 4:2:0 with
// the CPU compositor's fixed-point numbers, then the overlay stretched over the output and blended
// with an exact division by 255. Every step is integer arithmetic, so the picture equals the CPU
// compositor's bit for bit. The including shader declares the samplers t_y, t_u, t_v and t_ov.

// A byte held in a normalised 8-bit texture.
int byte_of(float value) { return int(value * 255.0 + 0.5); }

// The colour of the output pixel at `at` (row 0 at the top) of a picture of `size`; `source` is
// the overlay rectangle (x, y, w, h) stretched over the whole picture.
ivec3 pixel_of(ivec2 at, ivec2 size, bool video, bool overlay, ivec4 source) {
  ivec3 c = ivec3(0);
  if (video) {
    int l = (byte_of(texelFetch(t_y, at, 0).r) - 16) * 76309;
    int u = 0;
    int v = 0;
    // The chroma planes are half the picture, rounded down: an odd last column or row reuses the
    // last sample, and a picture one pixel wide or high has no chroma at all (neutral).
    ivec2 chroma = size >> 1;
    if (chroma.x > 0 && chroma.y > 0) {
      ivec2 sample_at = min(at >> 1, chroma - 1);
      u = byte_of(texelFetch(t_u, sample_at, 0).r) - 128;
      v = byte_of(texelFetch(t_v, sample_at, 0).r) - 128;
    }
    c = clamp(ivec3(l + 104597 * v, l - 25675 * u - 53279 * v, l + 132201 * u) >> 16, 0, 255);
  }
  if (overlay) {
    ivec4 p = ivec4(texelFetch(t_ov, source.xy + at * source.zw / size, 0) * 255.0 + 0.5);
    if (p.a == 255) {
      c = p.rgb;
    } else if (p.a != 0) {
      c = (p.rgb * p.a + c * (255 - p.a)) / 255;
    }
  }
  return c;
}
