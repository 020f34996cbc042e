/*
 * Gives the decoder one byte stream over two kinds of source: a disk file read with pread, or a
 * precached file held in memory. A non-null file or a selected index of 0 or more marks the source
 * as open, and read, seek and size branch on that. Opening or selecting is refused until close has
 * run. Precached data outlives close and stays until free_precached.
 */
#include "ldp/vldp_source.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ground/log.h"
#include "ground/wrk_file.h"

namespace vldp_source {
namespace {
// The open file is read at a position of our own (pread): a search's jump costs no system call,
// where a stream's seek cost two (the seek and a read to refill its buffer).
wrk_file* file = nullptr;
uint64_t file_position = 0;
// Sticky: a seek or a later good read does not clear it; a new open, a selection or close does.
bool read_failed = false;

struct precached_file {
  std::vector<uint8_t> data;
  // Never beyond data.size(), so the subtraction in read cannot wrap.
  uint64_t position = 0;
};
std::vector<precached_file> precached;
int selected = -1;

constexpr uint32_t precache_piece = 1048576;
}  // namespace

bool open(const char* path) {
  if (is_open()) return false;
  file = wrk_open(path, WRK_READ);
  if (!file) return false;
  read_failed = false;
  file_position = 0;
  return true;
}

uint32_t read(void* buffer, uint32_t length) {
  if (file) {
    uint32_t got = 0;
    while (got < length) {
      const ssize_t n = pread(file->handle, static_cast<uint8_t*>(buffer) + got, length - got,
                              static_cast<off_t>(file_position + got));
      // A signal broke the call before any byte came; the same range is asked for again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        LOGE("VLDP ERROR : read of the video file failed");
        read_failed = true;
        // file_position has not moved, so pieces already read in this call are dropped and a retry
        // starts at the same place.
        return 0;
      }
      // End of file: the caller gets the short count, 0 when already at the end.
      if (n == 0) break;
      got += static_cast<uint32_t>(n);
    }
    file_position += got;
    return got;
  }
  if (selected < 0) return 0;
  precached_file& entry = precached[selected];
  const uint64_t left = entry.data.size() - entry.position;
  const uint32_t count = static_cast<uint32_t>(left < length ? left : length);
  std::memcpy(buffer, entry.data.data() + entry.position, count);
  entry.position += count;
  return count;
}

bool failed() { return read_failed; }

bool seek(uint64_t offset) {
  if (file) {
    // As a stream's seek: a position past the end is taken, and reads there deliver nothing.
    if (offset > uint64_t(INT64_MAX)) return false;
    file_position = offset;
    return true;
  }
  // Unlike a disk file, an entry refuses an offset equal to its size or past it and keeps its old
  // position.
  if (selected < 0 || offset >= precached[selected].data.size()) return false;
  precached[selected].position = offset;
  return true;
}

void close() {
  wrk_close(file);
  file = nullptr;
  selected = -1;
  read_failed = false;
}

uint64_t size() {
  if (file) return file->size;
  if (selected >= 0) return precached[selected].data.size();
  return 0;
}

bool is_open() { return file != nullptr || selected >= 0; }
bool is_precached() { return selected >= 0; }

bool select_precached(uint32_t index) {
  if (is_open() || index >= precached.size()) return false;
  selected = static_cast<int>(index);
  precached[selected].position = 0;
  read_failed = false;
  return true;
}

// Progress gets -1 once memory is reserved, then fractions, then 1 at the end, also after a short
// read. A 2.5 MiB file reports -1, 0.4, 0.8, 1. Earlier failures report nothing.
int precache_file(const char* path, void (*progress)(double)) {
  if (precached.size() >= max_precached) return -1;
  FILE* in = wrk_fopen(path, "rb");
  if (!in) return -1;
  precached_file entry;
  off_t end = -1;
  if (fseeko(in, 0, SEEK_END) == 0) end = ftello(in);
  if (end < 0 || fseeko(in, 0, SEEK_SET) != 0) {
    std::fclose(in);
    return -1;
  }
  const uint64_t total = static_cast<uint64_t>(end);
  try {
    entry.data.resize(total);
  } catch (const std::bad_alloc&) {
    std::fclose(in);
    return -1;
  }
  if (progress) progress(-1.0);
  uint64_t done = 0;
  while (done < total) {
    const uint64_t left = total - done;
    const size_t piece = left < precache_piece ? static_cast<size_t>(left) : precache_piece;
    const size_t got = std::fread(entry.data.data() + done, 1, piece, in);
    // A file that shrinks or fails while it is read would leave a hole of zeros: refuse it.
    if (got != piece) {
      LOGE("VLDP ERROR : precache read of %s came short", path);
      std::fclose(in);
      if (progress) progress(1.0);
      return -1;
    }
    done += got;
    if (done < total && progress) progress(static_cast<double>(done) / static_cast<double>(total));
  }
  if (progress) progress(1.0);
  std::fclose(in);
  // Stored only when complete, so a failed load uses up no slot and the earlier indexes stay
  // valid.
  precached.push_back(std::move(entry));
  return static_cast<int>(precached.size() - 1);
}

uint32_t precached_count() { return static_cast<uint32_t>(precached.size()); }

void free_precached() {
  // Deselected first, since the index would otherwise point at a freed entry; an open disk file is
  // left alone.
  if (selected >= 0) selected = -1;
  while (!precached.empty()) precached.pop_back();
}

}  // namespace vldp_source
