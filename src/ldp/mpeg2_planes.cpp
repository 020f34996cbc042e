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
std::map<const uint8_t*, uint64_t>& live_planes() {
  static std::map<const uint8_t*, uint64_t> planes;
  return planes;
}

// libmpeg2 leaves parts of its decoder state unset until a stream sets them, and a damaged stream
// can reach slice decoding first, where those parts take part in addresses: its other blocks (the
// decoder itself among them) start zeroed. They are laid out as libmpeg2's own allocator lays them
// out (aligned, with the address malloc gave just in front), so that libmpeg2 frees them itself,
// whichever hooks are installed by then.
void* zeroed_block(unsigned size) {
  const size_t front = block_alignment - 1 + sizeof(void*);
  uint8_t* raw = static_cast<uint8_t*>(std::calloc(1, size_t(size) + front));
  if (!raw) return nullptr;
  uint8_t* block = raw + front;
  block -= reinterpret_cast<uintptr_t>(block) & (block_alignment - 1);
  std::memcpy(block - sizeof(void*), &raw, sizeof(void*));
  return block;
}

// Frame-buffer planes are ours and recorded; libmpeg2 frees every other block itself.
void* allocate(unsigned size, mpeg2_alloc_t reason) {
  if (size == 0) return nullptr;
  if (reason != MPEG2_ALLOC_YUV) return zeroed_block(size);
  void* plane = nullptr;
  if (posix_memalign(&plane, block_alignment, size) != 0) return nullptr;
  std::lock_guard lock(planes_mutex);
  live_planes()[static_cast<const uint8_t*>(plane)] = size;
  return plane;
}

// Nonzero when the block was one of our planes (and is now freed).
int release(void* block) {
  {
    std::lock_guard lock(planes_mutex);
    if (live_planes().erase(static_cast<const uint8_t*>(block)) == 0) return 0;
  }
  std::free(block);
  return 1;
}

}  // namespace

void install() { mpeg2_malloc_hooks(allocate, release); }

bool holds(const uint8_t* plane, uint64_t bytes) {
  std::lock_guard lock(planes_mutex);
  const auto it = live_planes().find(plane);
  return it != live_planes().end() && it->second >= bytes;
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
