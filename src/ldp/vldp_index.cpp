/*
 * Turns a video into a frame index by trying ready files first and scanning only as a last resort.
 * obtain drives it: read_dat checks a file against the video's size and loads it, and build_dat
 * feeds chunks to a scanner that appends one entry per picture, after which the new file goes
 * through read_dat like any other. The finished mark in the header is written last, so a
 * half-built file is never accepted. find_search_start then works on the loaded entries alone. The
 * cache folder has to be set before obtain can build anything.
 */
#include "ldp/vldp_index.h"

#include <cstring>
#include <memory>
#include <set>

#include "ldp/vldp.h"
#include "ground/log.h"
#include "ground/wrk_file.h"

namespace vldp_index {
namespace {
// Empty means no cache: obtain can then use only an index lying beside the video.
std::string cache_folder;
// Index files announced in the log during this run (read on the "vldp" thread only).
std::set<std::string> announced;

constexpr uint32_t header_v3 = 16;
constexpr uint32_t header_v2 = 8;

// Assembles from the highest byte down, so the bytes 34 12 give 0x1234 whatever the byte order of
// the machine.
uint64_t read_le(const uint8_t* bytes, int count) {
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

void write_le(uint8_t* bytes, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

struct file_closer {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

// Byte 0 is the version, byte 1 the finished mark, byte 2 the field flag, and bytes 8 to 15 the
// video size. The seek to 0 lets build_dat call this twice: the first call leaves the file
// position at 16, where the entries begin, and the second overwrites the header in place.
bool write_header(std::FILE* out, bool complete, bool uses_fields, uint64_t video_size) {
  uint8_t header[header_v3] = {3, static_cast<uint8_t>(complete), static_cast<uint8_t>(uses_fields)};
  write_le(header + 8, video_size, 8);
  return std::fseek(out, 0, SEEK_SET) == 0 && std::fwrite(header, 1, sizeof header, out) == sizeof header;
}
}  // namespace

search_start find_search_start(const frame_index& index, uint64_t position) {
  search_start start{position, 0};
  auto walk_to_i_picture = [&] {
    while (index.entries[start.entry] == not_i_picture && start.entry > 0) {
      --start.entry;
      ++start.passed_over;
    }
  };
  walk_to_i_picture();
  if (start.passed_over <= 2 && start.entry > 0) {
    --start.entry;
    ++start.passed_over;
    walk_to_i_picture();
  }
  return start;
}

bool read_dat(const std::string& path, uint64_t video_size, frame_index& index) {
  file_ptr in(wrk_fopen(path.c_str(), "rb"));
  if (!in) return false;
  uint8_t header[header_v3];
  const size_t got = std::fread(header, 1, sizeof header, in.get());
  if (got < header_v2) return false;
  int entry_size = 0;
  uint32_t first_entry = 0;
  if (header[0] == 2) {
    // Version 2 keeps only the low 32 bits of the size, so a video of 0x123456789 bytes is matched
    // as 0x23456789.
    if (header[1] != 1 || read_le(header + 4, 4) != (video_size & 0xFFFFFFFFu)) return false;
    entry_size = 4;
    first_entry = header_v2;
  } else if (header[0] == 3 && got == header_v3) {
    if (header[1] != 1 || read_le(header + 8, 8) != video_size) return false;
    entry_size = 8;
    first_entry = header_v3;
  } else {
    return false;
  }
  // The header read took up to 16 bytes, which in a version 2 file already includes entries; this
  // goes back to the first one.
  if (std::fseek(in.get(), first_entry, SEEK_SET) != 0) return false;

  frame_index loaded;
  loaded.uses_fields = header[2] != 0;
  uint8_t entry[8];
  while (loaded.entries.size() < max_entries) {
    const size_t n = std::fread(entry, 1, entry_size, in.get());
    if (n == 0 && !std::ferror(in.get())) break;
    // A torn last entry or a failing read means the file cannot be trusted: build a new one.
    if (n != static_cast<size_t>(entry_size)) {
      LOGW("Frame index %s is damaged, ignoring it", path.c_str());
      return false;
    }
    uint64_t value = read_le(entry, entry_size);
    // The 32-bit marker is widened before the range check, which would otherwise take it for an
    // offset past the end of a smaller video.
    if (entry_size == 4 && value == 0xFFFFFFFFu) value = not_i_picture;
    if (value != not_i_picture && value >= video_size) {
      LOGW("Frame index %s points past the end of its video, ignoring it", path.c_str());
      return false;
    }
    loaded.entries.push_back(value);
  }
  // A video is opened again at every search that comes back to it: its index is announced once.
  if (announced.insert(path).second)
    LOGI("Using %s frame index %s (%u frames)", entry_size == 4 ? "Lorvek" : "VLDP", path.c_str(),
         static_cast<unsigned>(loaded.entries.size()));
  // The caller's index is replaced only here, after every entry has passed.
  index = std::move(loaded);
  return true;
}

// Overwrites the oldest of three bytes and moves ring_index to the next oldest. The ring starts as
// FF, so no start code can be seen before three real bytes have arrived.
void scanner::push(uint8_t byte, uint64_t offset) {
  ring[ring_index] = byte;
  ring_offset[ring_index] = offset;
  ring_index = ring_index == 2 ? 0 : ring_index + 1;
}

bool scanner::write_entry(std::FILE* out, uint64_t entry) {
  uint8_t bytes[8];
  write_le(bytes, entry, 8);
  if (std::fwrite(bytes, 1, 8, out) != 8) write_failed = true;
  return !write_failed;
}

// All parsing state lives in members, so a start code or header split between two chunks is still
// recognised. The source's read must fill the whole request unless the data ends, because a short
// count is taken as the end.
int scanner::chunk(std::FILE* out, uint32_t chunk_size, const scan_source& source) {
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[chunk_size]);
  if (!buffer) return 0;
  const uint32_t got = source.read(buffer.get(), chunk_size);
  // Checked before the count is used, since a failed read could otherwise pass for the end of the
  // data.
  if (source.read_failed && source.read_failed()) return 0;
  for (uint32_t i = 0; i < got; ++i) {
    const uint8_t g = buffer[i];
    const uint64_t offset = consumed++;
    ++since_start_code;
    if (phase == 1) {
      if (since_start_code == 1) {
        if (!write_entry(out, ((g >> 3) & 3) == 1 ? candidate : not_i_picture)) return 0;
        phase = 0;
      }
    } else if (phase == 2) {
      if (since_start_code == 0) extension_id = g >> 4;
      if (since_start_code >= 2) {
        // Extension 8 is the picture coding extension; the low two bits of its third byte are the
        // picture structure: 1 or 2 for a single field, 3 for a whole frame.
        if (extension_id == 8) {
          const int structure = g & 3;
          if (structure == 1 || structure == 2) field_pictures = true;
          if (structure == 3) frame_pictures = true;
        }
        phase = 0;
      }
    } else {
      // The oldest byte of the ring is three back: the first 00 when g completes a start code.
      candidate = ring_offset[ring_index];
      const uint8_t b0 = ring[ring_index], b1 = ring[(ring_index + 1) % 3], b2 = ring[(ring_index + 2) % 3];
      if (b0 == 0 && b1 == 0 && b2 == 1) {
        if (g == 0xB5) {
          // The next byte raises this to 0, so it counts bytes from the one after the start code.
          since_start_code = -1;
          phase = 2;
        } else if (g == 0x00) {
          since_start_code = -1;
          phase = 1;
        }
      }
    }
    push(g, offset);
  }
  if (got == chunk_size) return 1;
  // The index has a single field flag for the whole video, so a mix of both kinds cannot be
  // described and fails.
  if (field_pictures && frame_pictures) return 0;
  return field_pictures ? 3 : 2;
}

bool build_dat(const std::string& dat_path, uint64_t video_size, const scan_source& source) {
  file_ptr out(wrk_fopen(dat_path.c_str(), "wb"));
  if (!out) {
    LOGE("Could not create file %s", dat_path.c_str());
    LOGE("This probably means you don't have permission to create the file");
    return false;
  }
  int result = write_header(out.get(), false, false, video_size) ? 1 : 0;
  scanner scan;
  if (source.progress) source.progress(-1.0);
  uint64_t bytes = 0;
  unsigned since_report = 0;
  while (result == 1) {
    if (source.abort && source.abort()) {
      result = 0;
      break;
    }
    result = scan.chunk(out.get(), scan_chunk, source);
    if (result != 1) break;
    bytes += scan_chunk;
    // The first report comes after 12 chunks (2,400,000 bytes), later ones every 11 chunks.
    if (since_report > 10) {
      if (source.progress && video_size != 0)
        source.progress(static_cast<double>(bytes) / static_cast<double>(video_size));
      since_report = 0;
    }
    ++since_report;
  }
  if (source.progress) source.progress(1.0);
  if (result != 0 && (!write_header(out.get(), true, result == 3, video_size) || std::fflush(out.get()) != 0))
    result = 0;
  if (result == 0) {
    out.reset();
    LOGE("There was an error parsing the MPEG file.");
    LOGE("Either there is a bug in the parser or the MPEG file is corrupt.");
    LOGE("OR the user aborted the decoding process :)");
    std::remove(dat_path.c_str());
    return false;
  }
  out.reset();
  return true;
}

std::string beside_name(const std::string& video_path) {
  if (video_path.size() < 3) return {};
  return video_path.substr(0, video_path.size() - 3) + "dat";
}

std::string cache_name(const std::string& video_path, uint64_t video_size) {
  if (cache_folder.empty()) return {};
  const size_t slash = video_path.find_last_of("/\\");
  std::string base = slash == std::string::npos ? video_path : video_path.substr(slash + 1);
  // The cut to 255 comes before the extension is removed, so a longer name may lose its extension
  // here and then be shortened at an earlier dot.
  if (base.size() > 255) base.resize(255);
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.resize(dot);
  return string_printf("%s/%s-%llx.dat", cache_folder.c_str(), base.c_str(),
                       static_cast<unsigned long long>(video_size));
}

bool obtain(const std::string& video_path, uint64_t video_size, const scan_source& source, frame_index& index) {
  const std::string beside = beside_name(video_path);
  if (!beside.empty() && read_dat(beside, video_size, index)) return true;
  const std::string cached = cache_name(video_path, video_size);
  if (cached.empty()) {
    LOGE("No usable frame index for %s and no cache directory", video_path.c_str());
    return false;
  }
  if (read_dat(cached, video_size, index)) return true;
  LOGI("Indexing %s (one time) into %s", video_path.c_str(), cached.c_str());
  if (!build_dat(cached, video_size, source)) return false;
  return read_dat(cached, video_size, index);
}

void set_cache_dir(const char* dir) { cache_folder = dir ? std::string(dir).substr(0, 1023) : std::string(); }
std::string cache_dir() { return cache_folder; }
void reset() {
  cache_folder.clear();
  // An index used again after a reset is announced in the log once more.
  announced.clear();
}

}  // namespace vldp_index

void vldp_set_cache_dir(const char* dir) { vldp_index::set_cache_dir(dir); }
