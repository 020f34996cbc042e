// Generated test discs: MPEG-2 video files whose every picture carries its disc frame number
// (see frame_code.h), Ogg Vorbis soundtracks with a distinct tone on each channel, and the
// framefile that joins them into one disc. Made with Debian's ffmpeg, run without a shell.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace test_media {

struct disc_file {
  int first_frame = 0;  // disc frame of the file's first picture
  int frame_count = 30;
};

struct disc_recipe {
  std::string game = "testdisc";  // name of the framefile and of its folder
  int width = 720, height = 480;  // even sizes
  int gop = 12;                   // pictures per group of pictures
  int b_frames = 2;               // B pictures between reference pictures
  std::vector<disc_file> files = {{0, 30}};
  bool soundtracks = true;        // one .ogg beside each video file
  int left_hz = 440, right_hz = 660;
  int rate_num = 30000, rate_den = 1001;  // pictures per second as a fraction (24000/1001 for 23.976)

  std::string describe() const;  // every field, as text: the cache key
};

// Where a generated disc lies:
//   <root>/vldp/<game>/<game>.txt       the framefile, video folder line "."
//   <root>/vldp/<game>/<game>-N.m2v     video files, N from 1
//   <root>/vldp/<game>/<game>-N.ogg     their soundtracks
struct test_disc {
  std::string root;
  std::string framefile;
  std::string video_folder;
  std::vector<std::string> video_files;
  std::vector<std::string> soundtrack_files;
};

// Writes the disc below `root` (created when missing). ffmpeg's output goes to root/ffmpeg.log.
std::optional<test_disc> make_test_disc_at(const disc_recipe& recipe, const std::string& root, std::string& error);
// The disc from the cache below `cache_dir`, generated once: concurrent callers (tests run in
// parallel) build into private folders and the first to finish publishes its copy.
std::optional<test_disc> cached_test_disc(const disc_recipe& recipe, const std::string& cache_dir, std::string& error);
// Where the disc described by `recipe` lies below `root`, whether or not it exists yet.
test_disc test_disc_layout(const disc_recipe& recipe, const std::string& root);

// One MPEG-2 elementary stream of `count` pictures coded first_frame, first_frame+1, ...; at
// 29.97 pictures per second unless another rate is given, ended with a sequence end code.
bool make_mpeg2_file(const std::string& path, int width, int height, int first_frame, int count, int gop,
                     int b_frames, const std::string& log_path, std::string& error,
                     const std::string& rate = "30000/1001");
// An Ogg Vorbis file of sine tones: stereo with `left_hz` and `right_hz`, or mono with `left_hz`.
bool make_vorbis_file(const std::string& path, double seconds, int sample_rate, int channels, int left_hz,
                      int right_hz, const std::string& log_path, std::string& error);

// The YUV 4:2:0 picture of one disc frame as the generator feeds it to the encoder.
std::vector<unsigned char> test_picture_yuv420(int width, int height, int frame);

}  // namespace test_media
