#include "ldp/mpeg2_planes.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "ldp/libmpeg2.h"

namespace mpeg2_planes {
namespace {

// libmpeg2's motion compensation reads its planes with aligned vector loads, and its own allocator
// aligns every block so.
constexpr size_t block_alignment = 64;

std::mutex planes_mutex;
struct block {
  uint64_t size;
  bool plane;
};
std::map<const uint8_t*, block>& live_blocks() {
  static std::map<const uint8_t*, block> blocks;
  return blocks;
}

// Every block libmpeg2 asks for is ours. The frame-buffer planes are recorded as such; its other
// blocks (the decoder itself among them) start zeroed: libmpeg2 leaves parts of its decoder state
// unset until a stream sets them, and a damaged stream can reach slice decoding first, where those
// parts take part in addresses.
void* allocate(unsigned size, mpeg2_alloc_t reason) {
  if (size == 0) return nullptr;
  void* memory = nullptr;
  if (posix_memalign(&memory, block_alignment, size) != 0) return nullptr;
  const bool plane = reason == MPEG2_ALLOC_YUV;
  if (!plane) std::memset(memory, 0, size);
  std::lock_guard lock(planes_mutex);
  live_blocks()[static_cast<const uint8_t*>(memory)] = {size, plane};
  return memory;
}

// Nonzero when the block was one of ours (and is now freed).
int release(void* memory) {
  {
    std::lock_guard lock(planes_mutex);
    if (live_blocks().erase(static_cast<const uint8_t*>(memory)) == 0) return 0;
  }
  std::free(memory);
  return 1;
}

}  // namespace

void install() { mpeg2_malloc_hooks(allocate, release); }

bool holds(const uint8_t* plane, uint64_t bytes) {
  std::lock_guard lock(planes_mutex);
  const auto it = live_blocks().find(plane);
  return it != live_blocks().end() && it->second.plane && it->second.size >= bytes;
}

namespace {
// Bytes from a plane's start to the end of its last row.
uint64_t plane_span(uint32_t pitch, uint32_t row_bytes, uint32_t rows) {
  return rows == 0 ? 0 : uint64_t(rows - 1) * pitch + row_bytes;
}
}  // namespace

bool take_display_picture(const mpeg2_info_t* info, vldp_thread::picture& pic) {
  const mpeg2_sequence_t* sequence = info->sequence;
  const mpeg2_fbuf_t* buffer = info->display_fbuf;
  if (!sequence || !buffer) return false;
  pic = {buffer->buf[0],  buffer->buf[1],         buffer->buf[2],          sequence->width,
         sequence->chroma_width, sequence->picture_width, sequence->picture_height};
  if (pic.width == 0 || pic.height == 0 || pic.width > pic.y_pitch || pic.width / 2 > pic.chroma_pitch) return false;
  const uint64_t chroma_bytes = plane_span(pic.chroma_pitch, pic.width / 2, pic.height / 2);
  return holds(pic.y, plane_span(pic.y_pitch, pic.width, pic.height)) && holds(pic.u, chroma_bytes) &&
         holds(pic.v, chroma_bytes);
}

}  // namespace mpeg2_planes
