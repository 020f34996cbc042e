// The FFmpeg back end on files that ffmpeg made from our frame-code painter and marked soundtrack:
// what it measures, the pictures it gives (each its own frame, through the front's numbering, also
// after a seek and across a hole in the time stamps), the formats it refuses, the audio it turns into
// 16-bit samples, and FFmpeg's own messages in our log.
#include "ldp/mp4_ffmpeg.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/samplefmt.h>
}

#include <filesystem>
#include <fstream>

#include "ldp/mp4_front.h"
#include "support/frame_code.h"
#include "support/log_capture.h"
#include "support/paths.h"
#include "support/test_mp4.h"
#include "video/yuv_buffers.h"
#include "video/yuv_internal.h"

namespace {
using test_media::mp4_recipe;

constexpr int repeat_record = -2;

mp4::stream_info opened;
std::vector<int> codes;  // the frame code of every record handed out, repeat_record for repeats

int read_code(const mp4_frame* frame) {
  codes.push_back(frame->repeat ? repeat_record
                                : test_media::read_frame_code(frame->y, int(opened.width), int(opened.height),
                                                              int(frame->y_stride)));
  return 0;
}
bool never() { return false; }

class Mp4FfmpegTest : public ::testing::Test {
 protected:
  void SetUp() override { codes.clear(); }
  bool open(const std::string& path) { return front.open(path.c_str(), read_code, never, &opened); }
  // The codes of the next `count` records (fewer at the end of the file).
  std::vector<int> next_codes(size_t count) {
    codes.clear();
    while (codes.size() < count && front.decode_next()) {
    }
    if (codes.size() > count) codes.resize(count);
    return codes;
  }
  static std::vector<int> counting(int from, int to) {
    std::vector<int> row;
    for (int i = from; i <= to; ++i) row.push_back(i);
    return row;
  }

  test_log::log_capture log;
  mp4::front front{mp4::make_ffmpeg_backend};
};

TEST_F(Mp4FfmpegTest, AnH264FileIsMeasuredAndPlaysFrameByFrame) {
  const std::string path = test_media::mp4_for_test(mp4_recipe{});
  ASSERT_TRUE(open(path));
  EXPECT_EQ(opened.width, 320u);
  EXPECT_EQ(opened.height, 240u);
  EXPECT_EQ(opened.sar_num, 1u);
  EXPECT_EQ(opened.sar_den, 1u);
  EXPECT_EQ(opened.fps_x1000, 29970u);
  EXPECT_EQ(opened.frames, 60u);
  EXPECT_TRUE(log.wait_for_message([&](const std::string& m) {
    return m == "VLDP: playing " + std::filesystem::path(path).filename().string() +
                    " (320x240, 29.970 fps, 60 frames) with FFmpeg h264 (CPU)";
  }));
  EXPECT_EQ(next_codes(100), counting(0, 59));
}

TEST_F(Mp4FfmpegTest, ASeekShowsTheFrameAskedFirst) {
  struct row {
    std::string container;
    int b_frames;
  };
  for (const row& r : {row{"mp4", 0}, row{"mp4", 3}, row{"mkv", 2}}) {
    mp4_recipe recipe;
    recipe.container = r.container;
    recipe.b_frames = r.b_frames;
    recipe.audio = r.container == "mp4";
    ASSERT_TRUE(open(test_media::mp4_for_test(recipe))) << recipe.describe();
    // Key pictures every 12: on them, just before and after them, the first and the last.
    for (int target : {35, 0, 11, 12, 13, 47, 48, 58, 1}) {
      front.seek(target);
      EXPECT_EQ(next_codes(2), counting(target, target + 1)) << recipe.describe() << ", frame " << target;
    }
    front.seek(59);
    EXPECT_EQ(next_codes(2), counting(59, 59)) << recipe.describe();
  }
}

TEST_F(Mp4FfmpegTest, AHoleInTheTimeStampsGivesRepeatRecords) {
  mp4_recipe recipe;
  recipe.gap_at = 11;  // pictures 0 to 10, then 13 on
  recipe.gap_frames = 2;
  ASSERT_TRUE(open(test_media::mp4_for_test(recipe)));
  std::vector<int> expected = counting(0, 10);
  expected.insert(expected.end(), {repeat_record, repeat_record, 13, 14});
  EXPECT_EQ(next_codes(15), expected);
  // A seek into the hole: repeat records up to the next picture.
  front.seek(12);
  EXPECT_EQ(next_codes(2), (std::vector<int>{repeat_record, 13}));
}

TEST_F(Mp4FfmpegTest, PicturesOtherThan8Bit420AreRefusedNamingTheirFormat) {
  for (const std::string format : {"yuv420p10le", "yuv444p"}) {
    mp4_recipe recipe;
    recipe.pix_fmt = format;
    recipe.frame_count = 4;
    recipe.audio = false;
    const std::string path = test_media::mp4_for_test(recipe);
    EXPECT_FALSE(open(path)) << format;
    EXPECT_FALSE(front.is_open());
    EXPECT_TRUE(test_log::logged("MP4: " + path + " has " + format +
                                 " pictures; only 8-bit 4:2:0 video is supported"))
        << format;
  }
}

TEST_F(Mp4FfmpegTest, PicturesLargerThan1920x1080AreRefused) {
  mp4_recipe recipe;
  recipe.width = 1920;
  recipe.height = 1088;
  recipe.frame_count = 2;
  recipe.audio = false;
  const std::string path = test_media::mp4_for_test(recipe);
  EXPECT_FALSE(open(path));
  EXPECT_TRUE(test_log::logged("MP4: " + path + " has 1920x1088 pictures, larger than 1920x1080; not playing it"));
}

TEST_F(Mp4FfmpegTest, OnlyTheDemuxerOfTheExtensionReadsAFile) {
  const std::string folder = test_paths::scratch_dir("mp4-demuxer") + "/";
  // A playlist in an .mp4 file's name: the MP4 demuxer finds no movie in it and nothing else opens.
  const std::string playlist = folder + "list.mp4";
  std::filesystem::copy_file(test_media::mp4_for_test(mp4_recipe{}), folder + "real.mp4");
  std::ofstream(playlist) << "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nreal.mp4\n#EXT-X-ENDLIST\n";
  EXPECT_FALSE(open(playlist));
  EXPECT_TRUE(test_log::logged("MP4: could not open " + playlist));
  EXPECT_TRUE(log.wait_for_message([](const std::string& m) { return m.rfind("FFmpeg: ", 0) == 0; }));
  // An MP4 file under a Matroska name is read as Matroska, and refused.
  std::filesystem::copy_file(folder + "real.mp4", folder + "real.mkv");
  EXPECT_FALSE(open(folder + "real.mkv"));
  // Any other name opens nothing.
  std::filesystem::copy_file(folder + "real.mp4", folder + "real.mov");
  EXPECT_FALSE(open(folder + "real.mov"));
  EXPECT_TRUE(test_log::logged("MP4: could not open " + folder + "real.mov"));
}

// The code on the front picture buffer.
int front_code() {
  std::lock_guard<std::recursive_mutex> hold(video::yuv_mutex());
  const video::yuv_buffer* front = video::yuv_front_buffer();
  return front ? test_media::read_frame_code(front->y, front->width, front->height, front->y_pitch) : -2;
}

TEST_F(Mp4FfmpegTest, ALentPictureStaysWhileTheDecoderGoesOnAndIsCopiedBackAtTheClose) {
  ff::backend backend;
  mp4::stream_info info;
  int64_t first = 0;
  std::string label;
  ASSERT_TRUE(backend.video_open(test_media::mp4_for_test(mp4_recipe{}).c_str(), &info, &first, &label));
  // Picture buffers that show pictures as they come (a test before may have left them blanking).
  video::yuv_reset();
  video::yuv_alloc(int(info.width), int(info.height));
  mp4_frame frame;
  ASSERT_EQ(backend.video_next(&frame), 1);
  ASSERT_NE(frame.holds, nullptr);
  const video::lent_picture lent = {frame.y,         frame.u,          frame.v,    int(frame.y_stride),
                                    int(frame.c_stride), int(info.width), int(info.height), frame.holds};
  ASSERT_EQ(video::yuv_prepare_lent_frame(lent), 0);
  video::yuv_display_frame();
  std::atomic<int>& holds = *frame.holds;
  EXPECT_EQ(holds.load(), 1);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(backend.video_next(&frame), 1);
  EXPECT_EQ(front_code(), 0);  // the decoder wrote its later pictures elsewhere
  backend.video_close();
  EXPECT_EQ(front_code(), 0);  // the buffer's own copy now
  video::yuv_free();
}

TEST_F(Mp4FfmpegTest, TheAudioComesOutAsBlocksOf16BitSamplesOnTheFilesTimeLine) {
  ff::backend backend;
  int rate = 0, channels = 0;
  ASSERT_TRUE(backend.audio_open(test_media::mp4_for_test(mp4_recipe{}).c_str(), &rate, &channels));
  EXPECT_EQ(rate, 48000);
  EXPECT_EQ(channels, 2);
  int64_t last_pts = INT64_MIN;
  uint64_t frames = 0;
  for (;;) {
    const int16_t* samples = nullptr;
    uint64_t count = 0;
    int64_t pts = 0;
    const int read = backend.audio_read(&samples, &count, &pts, &rate, &channels);
    if (read == 0) break;
    ASSERT_EQ(read, 1);
    EXPECT_GT(pts, last_pts);
    last_pts = pts;
    frames += count;
  }
  // Two seconds at 48 kHz, give or take the coder's last block.
  EXPECT_NEAR(double(frames), 60 * 1001.0 / 30000 * 48000, 2048);
  backend.audio_close();
}

TEST(Mp4FfmpegSamples, EveryDecodedFormatBecomesInterleaved16Bit) {
  std::vector<int16_t> out;
  const float left[] = {1.0f, -1.0f, 2.0f, 0.5f};
  const float right[] = {-2.0f, 0.0f, -0.5f, 0.25f};
  const uint8_t* planar[] = {reinterpret_cast<const uint8_t*>(left), reinterpret_cast<const uint8_t*>(right)};
  ASSERT_TRUE(ff::convert_samples(planar, AV_SAMPLE_FMT_FLTP, 2, 4, out));
  EXPECT_EQ(out, (std::vector<int16_t>{32767, -32768, -32767, 0, 32767, -16384, 16384, 8192}));

  const int32_t wide[] = {0x7FFF0000, int32_t(0x80000000), 0x00010000};
  const uint8_t* packed[] = {reinterpret_cast<const uint8_t*>(wide)};
  ASSERT_TRUE(ff::convert_samples(packed, AV_SAMPLE_FMT_S32, 1, 3, out));
  EXPECT_EQ(out, (std::vector<int16_t>{32767, -32768, 1}));

  const double doubles[] = {0.5, -0.25};
  const uint8_t* double_planes[] = {reinterpret_cast<const uint8_t*>(doubles)};
  ASSERT_TRUE(ff::convert_samples(double_planes, AV_SAMPLE_FMT_DBL, 2, 1, out));
  EXPECT_EQ(out, (std::vector<int16_t>{16384, -8192}));

  const uint8_t bytes[] = {128, 255};
  const uint8_t* byte_planes[] = {bytes};
  EXPECT_FALSE(ff::convert_samples(byte_planes, AV_SAMPLE_FMT_U8, 1, 2, out));
}

TEST(Mp4FfmpegLog, FfmpegsErrorsReachTheLogUntilTheCoreStops) {
  test_log::log_capture log;
  // From FFmpeg's own state, whatever ran before in this process (an open installs ours).
  ff::stop_logging();
  const int level_before = av_log_get_level();
  ff::init_logging();
  EXPECT_EQ(av_log_get_level(), AV_LOG_ERROR);
  av_log(nullptr, AV_LOG_ERROR, "while the core runs\n");
  EXPECT_TRUE(log.wait_for_message([](const std::string& m) { return m == "FFmpeg: while the core runs"; }));
  ff::stop_logging();
  EXPECT_EQ(av_log_get_level(), level_before);
  av_log_set_level(AV_LOG_QUIET);  // FFmpeg's own callback would print it
  av_log(nullptr, AV_LOG_ERROR, "after the core stopped\n");
  av_log_set_level(level_before);
  EXPECT_FALSE(test_log::logged("after the core stopped"));
}

TEST(Mp4FfmpegLog, OnlyFfmpegsErrorsReachTheLogWithoutTheirLineEnds) {
  EXPECT_EQ(ff::log_line(16, "[h264 @ 0x1] no frame!\n"), "FFmpeg: [h264 @ 0x1] no frame!");
  EXPECT_EQ(ff::log_line(8, "fatal\r\n"), "FFmpeg: fatal");
  EXPECT_EQ(ff::log_line(24, "a warning\n"), std::nullopt);
  EXPECT_EQ(ff::log_line(16, "\n\n"), std::nullopt);
}

}  // namespace
