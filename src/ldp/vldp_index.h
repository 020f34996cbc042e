// Frame index files: for every picture of an MPEG-2 elementary stream, in stream order, the byte
// offset of its picture start code when it is an I picture, or all ones. Read from a ".dat" file
// beside the video or in the cache folder (version 2 or 3), built by scanning the video and written
// to the cache folder (version 3) when neither holds a usable one.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vldp_index {

constexpr uint64_t not_i_picture = ~uint64_t(0);
constexpr uint32_t max_entries = 512000;
constexpr uint32_t scan_chunk = 200000;

struct frame_index {
  std::vector<uint64_t> entries;
  bool uses_fields = false;
};

// Where the bytes of the video come from while an index is built, and how progress is reported.
struct scan_source {
  uint32_t (*read)(void* buffer, uint32_t length) = nullptr;
  bool (*read_failed)() = nullptr;
  void (*progress)(double) = nullptr;  // may be null
  bool (*abort)() = nullptr;           // may be null; true stops the build
};

// Where a search for the picture at index position `position` (below the entry count) starts:
// the entry it seeks to and how many pictures are decoded and passed over before the target. The
// walk goes back to the I picture at or before the position; when that is at most two pictures
// back (B pictures after an I picture may lean on the group before it) it goes on to the I
// picture before that one, so that they decode whole.
struct search_start {
  uint64_t entry = 0;
  uint32_t passed_over = 0;
};
search_start find_search_start(const frame_index& index, uint64_t position);

// Reads one ".dat" file; false (with `index` untouched) for a missing, short, foreign, incomplete,
// damaged or mismatched file.
bool read_dat(const std::string& path, uint64_t video_size, frame_index& index);

// Scans the source from its current position and writes a version 3 file at dat_path. On failure
// nothing is left at dat_path.
bool build_dat(const std::string& dat_path, uint64_t video_size, const scan_source& source);

// Index of an open video: beside it, else in the cache folder, else built into the cache folder.
bool obtain(const std::string& video_path, uint64_t video_size, const scan_source& source, frame_index& index);

// "x.m2v" -> "x.dat"; empty when the path is shorter than three characters.
std::string beside_name(const std::string& video_path);
// "<cache>/<base name without extension>-<size in hex>.dat"; empty without a cache folder.
std::string cache_name(const std::string& video_path, uint64_t video_size);

void set_cache_dir(const char* dir);
std::string cache_dir();
// Back to load-time values: no cache folder.
void reset();

// The scanner, exposed for tests: one call scans up to chunk_size bytes. 1 = a full chunk, more
// follows; 2 = end of data, frame pictures; 3 = end of data, field pictures only; 0 = failure.
class scanner {
 public:
  int chunk(std::FILE* out, uint32_t chunk_size, const scan_source& source);

 private:
  void push(uint8_t byte, uint64_t offset);
  bool write_entry(std::FILE* out, uint64_t entry);

  uint8_t ring[3] = {0xFF, 0xFF, 0xFF};
  uint64_t ring_offset[3] = {};
  int ring_index = 0;
  uint64_t consumed = 0;
  int phase = 0;
  int32_t since_start_code = 0;
  int extension_id = 0;
  uint64_t candidate = 0;
  bool field_pictures = false;
  bool frame_pictures = false;
  bool write_failed = false;
};

}  // namespace vldp_index
