/*
 * Keeps a planar copy of the disc picture for reading single pixels. resize sets the plane sizes
 * and must come first, since copies into empty planes do nothing; the two copy functions then fill
 * the part a source covers, and at reads one sample back. Each member function takes the same
 * lock, so a reader sees sizes and planes that match.
 */
#include "script/picture_copy.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "video/yuv_buffers.h"

namespace {

constexpr uint8_t made_luma = 0, made_chroma = 128;

int limited(int value) { return std::clamp(value, 0, 255); }

// Copies `rows` rows of `bytes` bytes from a source of pitch `pitch` into packed rows of
// `dest_pitch`; rows longer than the source's pitch are cut to it.
void copy_rows(const uint8_t* source, int pitch, uint8_t* dest, int dest_pitch, int bytes, int rows) {
  if (!source || pitch <= 0) return;
  bytes = std::min(bytes, pitch);
  for (int r = 0; r < rows; ++r)
    std::memcpy(dest + size_t(r) * size_t(dest_pitch), source + size_t(r) * size_t(pitch), size_t(bytes));
}

}  // namespace

// Fixed point with 8 fraction bits; the added 128 rounds to nearest. With u and v at 128, y 16
// gives 0 and y 235 gives (298 * 219 + 128) >> 8 = 255.
rgb_sample yuv_to_rgb(const yuv_sample& sample) {
  const int c = sample.y - 16, d = sample.u - 128, e = sample.v - 128;
  return {limited((298 * c + 409 * e + 128) >> 8), limited((298 * c - 100 * d - 208 * e + 128) >> 8),
          limited((298 * c + 516 * d + 128) >> 8)};
}

bool picture_copy::resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  std::lock_guard hold(lock_);
  if (width == width_ && height == height_) return true;
  const int chroma_width = width / 2, chroma_height = height / 2;
  try {
    // All three planes are built before the first swap, so a failed allocation leaves the members
    // untouched.
    std::vector<uint8_t> y(size_t(width) * size_t(height), made_luma);
    std::vector<uint8_t> u(size_t(chroma_width) * size_t(chroma_height), made_chroma);
    std::vector<uint8_t> v(u);
    y_.swap(y);
    u_.swap(u);
    v_.swap(v);
  } catch (const std::bad_alloc&) {
    return false;
  }
  width_ = width;
  height_ = height;
  chroma_width_ = chroma_width;
  chroma_height_ = chroma_height;
  return true;
}

void picture_copy::copy_planar(const planar_source& source) {
  std::lock_guard hold(lock_);
  // Only the overlap is written: a smaller source leaves the remaining columns and rows with their
  // old bytes.
  const int columns = std::min(width_, source.width), rows = std::min(height_, source.height);
  if (columns <= 0 || rows <= 0) return;
  const int chroma_columns = std::min(chroma_width_, source.width / 2);
  const int chroma_rows = std::min(chroma_height_, source.height / 2);
  copy_rows(source.y, source.y_pitch, y_.data(), width_, columns, rows);
  copy_rows(source.u, source.u_pitch, u_.data(), chroma_width_, chroma_columns, chroma_rows);
  copy_rows(source.v, source.v_pitch, v_.data(), chroma_width_, chroma_columns, chroma_rows);
}

void picture_copy::copy_nv12(const uint8_t* y, int y_pitch, const uint8_t* uv, int uv_pitch, int width, int height) {
  std::lock_guard hold(lock_);
  const int columns = std::min(width_, width), rows = std::min(height_, height);
  if (columns <= 0 || rows <= 0) return;
  copy_rows(y, y_pitch, y_.data(), width_, columns, rows);
  // Y is already copied here; without UV data the chroma planes keep what they held.
  if (!uv || uv_pitch <= 0) return;
  // Each chroma sample is a U and V byte pair of the interleaved row.
  const int pairs = std::min({chroma_width_, width / 2, uv_pitch / 2});
  const int chroma_rows = std::min(chroma_height_, height / 2);
  for (int r = 0; r < chroma_rows; ++r)
    video::split_uv(uv + size_t(r) * size_t(uv_pitch), u_.data() + size_t(r) * size_t(chroma_width_),
                    v_.data() + size_t(r) * size_t(chroma_width_), pairs);
}

std::optional<yuv_sample> picture_copy::at(int x, int y) const {
  std::lock_guard hold(lock_);
  if (width_ <= 0 || height_ <= 0) return std::nullopt;
  const int px = std::min(std::max(x, 0), width_ - 1), py = std::min(std::max(y, 0), height_ - 1);
  yuv_sample sample{y_[size_t(py) * size_t(width_) + size_t(px)], made_chroma, made_chroma};
  if (chroma_width_ > 0 && chroma_height_ > 0) {
    // Chroma sizes round down, so an odd edge needs the clamp: a picture 5 wide has 2 chroma
    // columns, and x 4 gives 4 >> 1 = 2, cut to column 1.
    const size_t chroma = size_t(std::min(py >> 1, chroma_height_ - 1)) * size_t(chroma_width_) +
                          size_t(std::min(px >> 1, chroma_width_ - 1));
    sample.u = u_[chroma];
    sample.v = v_[chroma];
  }
  return sample;
}

// Not for use by members that already hold lock_: a std::mutex cannot be locked twice by one
// thread.
int picture_copy::width() const {
  std::lock_guard hold(lock_);
  return width_;
}

int picture_copy::height() const {
  std::lock_guard hold(lock_);
  return height_;
}
