// The copy of the latest disc picture that the script's pixel queries read: a packed Y plane and
// U and V planes of half its size. The decoder's thread copies each picture in through the frame
// hooks while the engine's thread reads single pixels; a short lock keeps a read from seeing a
// plane being replaced, and a read never waits for a new picture. Every copy goes row by row at
// the source's own pitches (decoders pad their rows: a 720-wide H.264 picture comes with rows of
// 768 and 384 bytes) and stays inside both the source and the planes, whatever their sizes.
#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

struct yuv_sample {
  uint8_t y = 0, u = 0, v = 0;
};

struct rgb_sample {
  int r = 0, g = 0, b = 0;
};

// BT.601 studio range to RGB in integers, each channel limited to 0..255.
rgb_sample yuv_to_rgb(const yuv_sample& sample);

// A decoded 4:2:0 picture as the decoder hands it over.
struct planar_source {
  const uint8_t* y = nullptr;
  const uint8_t* u = nullptr;
  const uint8_t* v = nullptr;
  int y_pitch = 0, u_pitch = 0, v_pitch = 0;
  int width = 0, height = 0;
};

class picture_copy {
 public:
  // Planes for a disc picture of width x height (Y 0, U and V 128), made anew when the size
  // differs from the planes'. False, with the planes left as they were, when there is no room.
  bool resize(int width, int height);
  void copy_planar(const planar_source& source);
  // Y plane and interleaved UV plane (NV12).
  void copy_nv12(const uint8_t* y, int y_pitch, const uint8_t* uv, int uv_pitch, int width, int height);
  // The bytes at picture pixel (x, y), clamped to the planes (the lower bound first); none while
  // the planes are empty.
  std::optional<yuv_sample> at(int x, int y) const;

  int width() const;
  int height() const;

 private:
  mutable std::mutex lock_;
  std::vector<uint8_t> y_, u_, v_;
  int width_ = 0, height_ = 0, chroma_width_ = 0, chroma_height_ = 0;
};
