/*
 * Gives libmpeg2 YUV buffers that each lie in a mapping of their own and end at a page without
 * access. The constructor installs the two hooks and the destructor hands over to
 * mpeg2_planes::install(). The hooks share a map under a mutex, from which release learns whether
 * a buffer is one of these and how much to unmap.
 */
#include "guarded_frame_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "ldp/libmpeg2.h"
#include "ldp/mpeg2_planes.h"

namespace ldp_test {
namespace {

std::mutex guarded_mutex;
std::map<void*, size_t> guarded;  // buffer -> bytes mapped in front of its guard page

size_t page_size() { return size_t(sysconf(_SC_PAGESIZE)); }

// The buffer ends where the guard page starts (rounded up to libmpeg2's 64-byte alignment).
void* allocate(unsigned size, mpeg2_alloc_t reason) {
  // A null return makes libmpeg2 use its own allocator; release answers 0 for such a buffer, so
  // libmpeg2 frees it itself.
  if (reason != MPEG2_ALLOC_YUV || size == 0) return nullptr;
  const size_t page = page_size();
  const size_t body = (size_t(size) + 63) & ~size_t(63);
  // With 4096-byte pages a size of 5000 gives a body of 5056 and 8192 mapped bytes, so the buffer
  // starts 3136 bytes in.
  const size_t mapped = (body + page - 1) / page * page;
  void* base = mmap(nullptr, mapped + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  uint8_t* bytes = static_cast<uint8_t*>(base);
  mprotect(bytes + mapped, page, PROT_NONE);
  void* buffer = bytes + mapped - body;
  std::lock_guard lock(guarded_mutex);
  guarded[buffer] = mapped;
  return buffer;
}

int release(void* buffer) {
  size_t mapped = 0;
  {
    std::lock_guard lock(guarded_mutex);
    const auto it = guarded.find(buffer);
    if (it == guarded.end()) return 0;
    mapped = it->second;
    guarded.erase(it);
  }
  const uintptr_t page = page_size();
  // The padding in front of the buffer is shorter than a page, so rounding down finds the start of
  // the mapping.
  uint8_t* base = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(buffer) & ~(page - 1));
  munmap(base, mapped + page);
  return 1;
}

}  // namespace

guarded_frame_buffers::guarded_frame_buffers() { mpeg2_malloc_hooks(allocate, release); }
guarded_frame_buffers::~guarded_frame_buffers() { mpeg2_planes::install(); }

}  // namespace ldp_test
