// The framefile: read through the file layer, parsed, then asked for frames at both ends of the
// 32-bit range and around every start frame it names.
#include <climits>

#include "fuzz/fuzz_support.h"
#include "ldp/framefile.h"

namespace fuzz {

int framefile(const uint8_t* data, size_t size) {
  const std::string path = write_file("disc.txt", data, size);
  ::framefile frames;
  if (!read_frame_conversions(path, frames)) return 0;
  first_video_file_exists(frames);
  std::string name;
  int32_t start = 0;
  for (const int32_t frame : {INT32_MIN, -1, 0, 1, 1000, INT32_MAX}) mpeg_info(frames, name, frame, start);
  for (const framefile_entry& entry : frames.entries) {
    mpeg_info(frames, name, entry.start_frame, start);
    if (entry.start_frame > INT32_MIN) mpeg_info(frames, name, entry.start_frame - 1, start);
    if (entry.start_frame < INT32_MAX) mpeg_info(frames, name, entry.start_frame + 1, start);
  }
  drop_log_lines();
  return 0;
}

}  // namespace fuzz
