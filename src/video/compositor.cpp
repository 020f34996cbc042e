// The CPU compositor: the disc picture converted to XRGB8888 (cached, so an overlay-only change
// costs one blend pass), the overlay stretched over it and alpha-blended.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "startup/log.h"
#include "video/compose_kernels.h"
#include "video/compose_pool.h"
#include "video/frame_description_internal.h"
#include "video/lr_frame.h"

namespace video {
namespace {

// One composition, built on the caller's stack; the workers only read it.
struct compose_job {
  const lr_frame* source = nullptr;  // planes to convert, null to use the cache as it is
  uint32_t* cache = nullptr;
  uint32_t* output = nullptr;
  int width = 0, height = 0;
  const uint8_t* overlay = nullptr;
  int overlay_pitch = 0;
  SDL_Rect overlay_src = {0, 0, 0, 0};
  const int32_t* column_map = nullptr;
  const uint8_t* row_flags = nullptr;
  compose_kernels::convert_row_fn convert = nullptr;
  compose_kernels::blend_row_fn blend = nullptr;
};

// Neutral chroma for pictures too small to carry any.
const uint8_t NEUTRAL_CHROMA[1] = {128};

std::vector<uint32_t> cache;
std::vector<uint32_t> output;
std::vector<uint32_t> previous_output;
std::vector<int32_t> column_map;
std::vector<uint8_t> row_flags;
compose_pool pool;

void convert_row(const compose_job& job, int r) {
  const lr_frame& f = *job.source;
  const int chroma_w = job.width / 2, chroma_h = job.height / 2;
  const uint8_t *u = NEUTRAL_CHROMA, *v = NEUTRAL_CHROMA;
  int usable_w = 1;
  if (chroma_w > 0 && chroma_h > 0) {
    // An odd last row or column reuses the last chroma sample rather than reading past the plane.
    const int cy = std::min(r >> 1, chroma_h - 1);
    u = f.u + std::size_t(cy) * f.u_pitch;
    v = f.v + std::size_t(cy) * f.v_pitch;
    usable_w = chroma_w;
  }
  job.convert(f.y + std::size_t(r) * f.y_pitch, u, v, usable_w, job.cache + std::size_t(r) * job.width, job.width);
}

void compose_row(const compose_job& job, int r) {
  if (job.source) convert_row(job, r);
  const uint32_t* video = job.cache + std::size_t(r) * job.width;
  uint32_t* out = job.output + std::size_t(r) * job.width;
  if (job.overlay) {
    const int64_t s = int64_t(r) * job.overlay_src.h / job.height;
    if (job.row_flags[s]) {
      const uint8_t* overlay_row = job.overlay + std::size_t(job.overlay_src.y + s) * job.overlay_pitch;
      job.blend(video, overlay_row, job.column_map, out, job.width);
      return;
    }
  }
  std::memcpy(out, video, std::size_t(job.width) * 4);
}

void compose_band(const void* context, int band) {
  const auto& job = *static_cast<const compose_job*>(context);
  const int first = int(int64_t(job.height) * band / compose_pool::BANDS);
  const int end = int(int64_t(job.height) * (band + 1) / compose_pool::BANDS);
  for (int r = first; r < end; ++r) compose_row(job, r);
}

void map_overlay(const lr_frame& f) {
  const SDL_Rect& src = f.overlay_src;
  column_map.resize(std::size_t(f.w));
  for (int x = 0; x < f.w; ++x) column_map[x] = int32_t(4 * (src.x + int64_t(x) * src.w / f.w));
  row_flags.resize(std::size_t(src.h));
  for (int i = 0; i < src.h; ++i) {
    const uint8_t* row = f.overlay + std::size_t(src.y + i) * f.overlay_pitch + std::size_t(src.x) * 4;
    uint8_t any = 0;
    for (int x = 0; x < src.w && !any; ++x) any = row[4 * x + 3] != 0;
    row_flags[i] = any;
  }
}

// Sets repeat_differs when a verified repeat came out different from the last picture.
const uint32_t* compose(const lr_frame& f, bool& repeat_differs) {
  const std::size_t n = std::size_t(f.w) * std::size_t(f.h);
  compose_job job;
  if (f.video_new && f.y) {
    cache.resize(n);
    job.source = &f;
  } else if (cache.size() != n) {
    cache.assign(n, 0);
  }
  output.resize(n);
  if (f.verify_repeat) previous_output = output;
  if (!f.changed || n == 0) return output.data();

  job.cache = cache.data();
  job.output = output.data();
  job.width = f.w;
  job.height = f.h;
  job.convert = compose_kernels::convert_row();
  job.blend = compose_kernels::blend_row();
  if (f.overlay) {
    map_overlay(f);
    job.overlay = f.overlay;
    job.overlay_pitch = f.overlay_pitch;
    job.overlay_src = f.overlay_src;
    job.column_map = column_map.data();
    job.row_flags = row_flags.data();
  }
  pool.run(compose_band, &job);

  repeat_differs = f.verify_repeat && (previous_output.size() != output.size() ||
                                       std::memcmp(previous_output.data(), output.data(), n * 4) != 0);
  return output.data();
}

}  // namespace

const uint32_t* lr_compose_cpu(const lr_frame& frame) {
  if (frame.w <= 0 || frame.h <= 0) return nullptr;
  try {
    bool repeat_differs = false;
    const uint32_t* pixels = compose(frame, repeat_differs);
    if (repeat_differs) LOGE("repeated frame differs from a full composite");
    return pixels;
  } catch (const std::bad_alloc&) {
    LOGE("no memory for a %dx%d picture", frame.w, frame.h);
    return nullptr;
  }
}

void lr_compose_reset() {
  cache = {};
  output = {};
  previous_output = {};
  column_map = {};
  row_flags = {};
  frame_description_reset();
}

void lr_stop_compose_pool() { pool.stop(); }

}  // namespace video
