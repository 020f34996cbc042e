/*
 * Makes H.264 clips by piping numbered pictures into ffmpeg, with an optional soundtrack and an
 * optional hole in the time stamps. mp4_for_test asks mp4_in_cache, which names the file after a
 * hash of the recipe's text and hands make_mp4_file to the media cache as the maker. Reasons for
 * failure travel back through `error` until mp4_for_test reports them to the running test.
 */
#include "support/test_mp4.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "support/frame_code.h"
#include "support/marked_soundtrack.h"
#include "support/media_cache.h"
#include "support/process.h"
#include "support/test_disc.h"

namespace test_media {

namespace fs = std::filesystem;

// Sound and gap appear only when in use, so gap_at has no effect on the cache name while
// gap_frames is 0. The default gives "320x240 0+60 rate30000/1001 gop12 b2 yuv420p mp4
// aac48000x2".
std::string mp4_recipe::describe() const {
  std::ostringstream s;
  s << width << "x" << height << " " << first_frame << "+" << frame_count << " rate" << rate_num << "/" << rate_den
    << " gop" << gop << " b" << b_frames << " " << pix_fmt << " " << container;
  if (audio) s << " aac" << audio_rate << "x" << audio_channels;
  if (gap_frames) s << " gap" << gap_at << "+" << gap_frames;
  return s.str();
}

bool make_mp4_file(const std::string& path, const mp4_recipe& recipe, const std::string& log_path, std::string& error) {
  // The gap pushes the last code up: 60 pictures from 0 with a gap of 10 end at 69.
  if (recipe.width <= 0 || recipe.height <= 0 || recipe.width % 2 || recipe.height % 2 || recipe.frame_count <= 0 ||
      recipe.first_frame < 0 || recipe.gap_frames < 0 ||
      recipe.first_frame + recipe.frame_count + recipe.gap_frames - 1 > max_frame_code) {
    error = "unsupported test video: " + recipe.describe();
    return false;
  }
  const std::string rate = std::to_string(recipe.rate_num) + "/" + std::to_string(recipe.rate_den);
  const std::string size = std::to_string(recipe.width) + "x" + std::to_string(recipe.height);
  std::vector<std::string> argv = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                                   "-f", "rawvideo", "-pix_fmt", "yuv420p", "-video_size", size,
                                   "-framerate", rate, "-i", "pipe:0"};
  // The sound goes through a file, since the pictures already take ffmpeg's standard input.
  const std::string pcm_path = path + ".pcm";
  if (recipe.audio) {
    // Sound as long as the pictures without the gap: 60 * 1001 / 30000 = 2.002 s.
    const std::vector<int16_t> pcm = marked_pcm(recipe.frame_count * double(recipe.rate_den) / recipe.rate_num);
    std::ofstream(pcm_path, std::ios::binary)
        .write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(pcm.size() * 2));
    // The rate and channels before "-i" describe the PCM, those after it the AAC.
    argv.insert(argv.end(), {"-f", "s16le", "-ar", std::to_string(marked_rate), "-ac", "2", "-i", pcm_path,
                             "-map", "0:v", "-map", "1:a", "-c:a", "aac", "-b:a", "160k", "-ar",
                             std::to_string(recipe.audio_rate), "-ac", std::to_string(recipe.audio_channels)});
  }
  // With gap_at 20 and gap_frames 10, picture 19 keeps place 19 and picture 20 moves to 30. The
  // comma is escaped because a bare one would end the filter; passthrough stops ffmpeg from
  // filling the hole with repeated pictures.
  if (recipe.gap_frames)
    argv.insert(argv.end(), {"-vf",
                             "setpts=(N+gte(N\\," + std::to_string(recipe.gap_at) + ")*" +
                                 std::to_string(recipe.gap_frames) + ")/(FRAME_RATE*TB)",
                             "-fps_mode", "passthrough"});
  // Equal longest and shortest key intervals, with scene cuts off, put key pictures at a steady
  // distance.
  argv.insert(argv.end(), {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", recipe.pix_fmt,
                           "-g", std::to_string(recipe.gop), "-keyint_min", std::to_string(recipe.gop),
                           "-sc_threshold", "0", "-bf", std::to_string(recipe.b_frames), "-f",
                           recipe.container == "mkv" ? "matroska" : "mp4", path});
  const int status = run_process(argv, log_path, [&](int fd) {
    for (int i = 0; i < recipe.frame_count; ++i) {
      // Must match the setpts shift above, so that picture 20 of that example carries first_frame
      // + 30.
      const int late = recipe.gap_frames && i >= recipe.gap_at ? recipe.gap_frames : 0;
      const std::vector<unsigned char> picture =
          test_picture_yuv420(recipe.width, recipe.height, recipe.first_frame + i + late);
      if (!write_all(fd, picture.data(), picture.size())) return false;
    }
    return true;
  });
  std::error_code ec;
  // Done before the status check, so a failed run leaves no PCM behind; without sound there is no
  // file and the error is ignored.
  fs::remove(pcm_path, ec);
  if (status != 0) {
    error = "ffmpeg could not make " + path + " (see " + log_path + ")";
    return false;
  }
  return true;
}

std::optional<std::string> mp4_in_cache(const mp4_recipe& recipe, std::string& error) {
  std::ostringstream name;
  name << "clip-" << std::hex << std::hash<std::string>{}(recipe.describe()) << "." << recipe.container;
  return file_in_cache("mp4", name.str(),
                       [&](const std::string& path, const std::string& log_path, std::string& why) {
                         return make_mp4_file(path, recipe, log_path, why);
                       },
                       error);
}

std::string mp4_for_test(const mp4_recipe& recipe) {
  std::string error;
  const auto path = mp4_in_cache(recipe, error);
  // Does not end the test by itself; the caller goes on with "".
  if (!path) ADD_FAILURE() << error;
  return path.value_or("");
}

}  // namespace test_media
