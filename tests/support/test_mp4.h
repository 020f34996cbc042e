// Generated MP4-family disc files: H.264 pictures (libx264) that carry their disc frame numbers
// (see frame_code.h) and, when asked, the marked soundtrack (see marked_soundtrack.h) as AAC from
// the file's first frame on. Made with Debian's ffmpeg, run without a shell.
#pragma once
#include <optional>
#include <string>

namespace test_media {

struct mp4_recipe {
  int width = 320, height = 240;  // even sizes
  int first_frame = 0;            // the code painted on the file's first picture
  int frame_count = 60;
  int rate_num = 30000, rate_den = 1001;
  int gop = 12;      // pictures from one key picture to the next
  int b_frames = 2;  // B pictures between reference pictures
  std::string pix_fmt = "yuv420p";  // the encoded pictures' format ("yuv420p10le" for 10-bit)
  bool audio = true;                // the marked soundtrack, AAC
  int audio_rate = 48000, audio_channels = 2;
  std::string container = "mp4";  // "mp4" or "mkv"
  // Time stamps with a hole: every picture from the `gap_at`-th on (counted from 0) comes
  // `gap_frames` frame periods later than its place in the row, and carries the code of the frame
  // it lands on; none with gap_frames 0.
  int gap_at = 0, gap_frames = 0;

  std::string describe() const;  // every field, as text: the cache key
};

// Writes the file; ffmpeg's output goes to `log_path`.
bool make_mp4_file(const std::string& path, const mp4_recipe& recipe, const std::string& log_path, std::string& error);
// The file from the media cache (<build>/test-media/mp4), made once; its extension is the container's.
std::optional<std::string> mp4_in_cache(const mp4_recipe& recipe, std::string& error);
// The same for a test: "" and a test failure when the file cannot be made.
std::string mp4_for_test(const mp4_recipe& recipe);

}  // namespace test_media
