// Frame-index files and the scanner that builds them. The first byte picks the path: an even one
// reads the rest as a ".dat" file for a video of the size the next eight bytes give; an odd one
// scans the rest as a video stream, in chunks of the size the next two bytes give, writes the
// index and reads it back.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "ldp/vldp_index.h"

namespace fuzz {
namespace {

// The scanner reads through plain function pointers: the stream being scanned.
const uint8_t* stream_data = nullptr;
size_t stream_left = 0;

uint32_t read_stream(void* buffer, uint32_t length) {
  const uint32_t n = uint32_t(std::min<size_t>(length, stream_left));
  if (n != 0) std::memcpy(buffer, stream_data, n);
  stream_data += n;
  stream_left -= n;
  return n;
}
bool never_fails() { return false; }

void check(const vldp_index::frame_index& index, uint64_t video_size) {
  if (index.entries.size() > vldp_index::max_entries) __builtin_trap();
  for (const uint64_t entry : index.entries)
    if (entry != vldp_index::not_i_picture && entry >= video_size) __builtin_trap();
}

}  // namespace

int frame_index(const uint8_t* data, size_t size) {
  reader in(data, size);
  const uint8_t mode = in.byte();
  vldp_index::frame_index index;
  if (mode % 2 == 0) {
    const uint64_t video_size = uint64_t(in.u32()) | uint64_t(in.u32()) << 32;
    const std::string path = write_file("given.dat", in.rest(), in.left());
    if (vldp_index::read_dat(path, video_size, index)) check(index, video_size);
  } else {
    const uint32_t chunk = 1 + (uint32_t(in.byte()) | uint32_t(in.byte()) << 8);
    stream_data = in.rest();
    stream_left = in.left();
    const uint64_t video_size = in.left();
    vldp_index::scan_source source;
    source.read = read_stream;
    source.read_failed = never_fails;
    // The scanner alone, in small chunks, then the whole build.
    vldp_index::scanner scan;
    if (FILE* out = std::tmpfile()) {
      while (scan.chunk(out, chunk, source) == 1) {
      }
      std::fclose(out);
    }
    stream_data = in.rest();
    stream_left = in.left();
    const std::string path = scratch() + "/built.dat";
    if (vldp_index::build_dat(path, video_size, source) && vldp_index::read_dat(path, video_size, index))
      check(index, video_size);
  }
  drop_log_lines();
  return 0;
}

}  // namespace fuzz
