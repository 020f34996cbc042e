#include "ldp/ogg_memory_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#include "ground/log.h"
#include "ground/wrk_file.h"

namespace {

const Uint8* g_bigbuf = nullptr;
Uint32 mm_size = 0;
Uint32 mm_pos = 0;
wrk_file* mm_file = nullptr;        // open for a buffer read from the file, and while streaming
ogg_buf mm_shared;                  // set for a prefetched buffer
std::unique_ptr<Uint8[]> mm_owned;  // set for a buffer read from the file
bool mm_streaming = false;          // read from mm_file rather than from memory
// The decoder's data source while streaming: it holds no bytes, only the address mmclose expects.
const Uint8 streaming_marker = 0;
// What the decoder may still read in the call it is in (see memory_stream_begin_call).
Uint64 call_budget = std::numeric_limits<Uint64>::max();
bool budget_spent = false;

// Charges a read of n bytes; false (errno set, as the decoder expects of a failed read) once the
// call has read all it may.
bool charge(Uint32 n) {
  if (budget_spent) {
    errno = EIO;
    return false;
  }
  if (n >= call_budget) budget_spent = true;
  call_budget -= std::min<Uint64>(n, call_budget);
  return true;
}

void detach() {
  call_budget = std::numeric_limits<Uint64>::max();
  budget_spent = false;
  mm_shared.reset();
  mm_owned.reset();
  g_bigbuf = nullptr;
  mm_streaming = false;
  wrk_close(mm_file);
  mm_file = nullptr;
}

void attach(const Uint8* data, Uint32 size, wrk_file* file) {
  g_bigbuf = data;
  mm_size = size;
  mm_pos = 0;
  mm_file = file;
}

Uint32 read_from_file(void* dest, Uint32 n) {
  Uint32 got = 0;
  if (!wrk_seek(int64_t(mm_pos), WRK_SEEK_SET, mm_file) || !wrk_read(dest, n, &got, mm_file)) return 0;
  return got;
}

}  // namespace

void memory_stream_use_prefetched(ogg_buf bytes) {
  detach();
  mm_shared = std::move(bytes);
  attach(mm_shared->data(), Uint32(mm_shared->size()), nullptr);
}

bool memory_stream_read_file(wrk_file* file, const std::string& name) {
  detach();
  if (file->size > std::numeric_limits<Uint32>::max()) {
    LOGE("The soundtrack %s is too large to be played", name.c_str());
    wrk_close(file);
    return false;
  }
  const Uint32 size = Uint32(file->size);
  if (size > soundtrack_memory().per_file) {
    LOGI("Playing the soundtrack %s (%.1f MB) from the file", name.c_str(), double(size) / 1048576.0);
    attach(&streaming_marker, size, file);
    mm_streaming = true;
    return true;
  }
  auto bytes = std::make_unique<Uint8[]>(size ? size : 1);
  Uint32 got = 0;
  if (!wrk_read(bytes.get(), size, &got, file) || got != size) {
    LOGE("Could not read the soundtrack %s (%u of %u bytes)", name.c_str(), got, size);
    wrk_close(file);
    return false;
  }
  mm_owned = std::move(bytes);
  attach(mm_owned.get(), size, file);
  return true;
}

bool memory_stream_from_file() { return mm_streaming; }

void memory_stream_begin_call(Uint64 bytes) {
  call_budget = bytes;
  budget_spent = false;
}
bool memory_stream_budget_spent() { return budget_spent; }

void memory_stream_release() { detach(); }

void* memory_stream_data() { return const_cast<Uint8*>(g_bigbuf); }
Uint32 memory_stream_size() { return mm_size; }
void memory_stream_rewind() { mm_pos = 0; }

size_t mmread(void* dest, size_t size, size_t count, void* datasource) {
  const Uint64 asked = Uint64(size) * Uint64(count);
  const Uint32 left = mm_pos >= mm_size ? 0 : mm_size - mm_pos;
  const Uint32 n = asked > left ? left : Uint32(asked);
  if (n == 0 || !charge(n)) return 0;
  if (mm_streaming) {
    const Uint32 got = read_from_file(dest, n);
    mm_pos += got;
    return got;
  }
  std::memcpy(dest, static_cast<const Uint8*>(datasource) + mm_pos, n);
  mm_pos += n;
  return n;
}

int mmseek(void*, int64_t offset, int whence) {
  if (budget_spent) return -1;
  int64_t target;
  switch (whence) {
    case SEEK_SET:
      if (offset < 0) {
        LOGW("SEEK_SET used with a negative offset!");
        return 0;
      }
      target = offset;
      break;
    case SEEK_CUR:
      target = int64_t(mm_pos) + offset;
      break;
    case SEEK_END:
      if (offset > 0) return -1;
      target = int64_t(mm_size) + offset;
      break;
    default:
      return -1;
  }
  // A position before the start is refused like one past the end.
  if (target < 0 || target > int64_t(mm_size)) return -1;
  mm_pos = Uint32(target);
  return 0;
}

int mmclose(void* datasource) {
  if (datasource != g_bigbuf)
    LOGE("datasource != g_bigbuf, this should never happen!");
  else
    LOGD("Freeing memory used to store audio stream...");
  detach();
  return 0;
}

long mmtell(void*) { return long(mm_pos); }
