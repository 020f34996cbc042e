// The generated test discs: every picture decodes with libmpeg2 and carries its own frame number.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" {
#include <mpeg2dec/mpeg2.h>
}

#include "support/frame_code.h"
#include "support/media_cache.h"

namespace {

struct decoded {
  int width = 0, height = 0;
  std::vector<int> codes;  // frame code of every picture in display order
};

// Feeds the whole file to libmpeg2 in one piece and reads the frame code of each picture as it
// becomes due for display.
decoded decode_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  decoded out;
  mpeg2dec_t* dec = mpeg2_init();
  const mpeg2_info_t* info = mpeg2_info(dec);
  bool fed = false;
  for (;;) {
    mpeg2_state_t state = mpeg2_parse(dec);
    if (state == STATE_BUFFER) {
      // STATE_BUFFER asks for more input. The first request gets the entire file, so a second one
      // means that everything has been parsed.
      if (fed) break;
      mpeg2_buffer(dec, data.data(), data.data() + data.size());
      fed = true;
    } else if (state == STATE_SEQUENCE) {
      // The sequence header precedes the pictures, so the size is known before the first code is
      // read. libmpeg2 rounds this width and height up to whole 16-pixel blocks; the disc cases
      // below use multiples of 16, so they match exactly.
      out.width = int(info->sequence->width);
      out.height = int(info->sequence->height);
    } else if ((state == STATE_SLICE || state == STATE_END || state == STATE_INVALID_END) && info->display_fbuf) {
      // display_fbuf is null while the decoder holds a picture back for reordering, and the end
      // states deliver the last one.
      out.codes.push_back(
          test_media::read_frame_code(info->display_fbuf->buf[0], out.width, out.height, out.width));
    }
  }
  mpeg2_close(dec);
  return out;
}

std::vector<int> expected_codes(int first, int count) {
  std::vector<int> v;
  for (int i = 0; i < count; ++i) v.push_back(first + i);
  return v;
}

TEST(FrameCode, ReadsBackEveryNumberFromTheGeneratorPicture) {
  // The list ends at 65535, the largest 16-bit number.
  for (int frame : {0, 1, 2, 255, 1000, 12345, 54321, 65535}) {
    for (auto [w, h] : {std::pair{720, 480}, {320, 240}, {64, 48}}) {
      std::vector<unsigned char> yuv = test_media::test_picture_yuv420(w, h, frame);
      EXPECT_EQ(test_media::read_frame_code(yuv.data(), w, h, w), frame) << w << "x" << h;
    }
  }
}

TEST(FrameCode, ReadsXrgbPicturesAndRefusesPicturesWithoutACode) {
  const int w = 640, h = 480;
  std::vector<unsigned char> yuv = test_media::test_picture_yuv420(w, h, 4242);
  std::vector<uint32_t> xrgb(size_t(w) * h);
  for (size_t i = 0; i < xrgb.size(); ++i) {
    // Stretches video-range luma 16..235 to 0..255: 126 becomes 110 * 255 / 219 = 128.
    int v = (yuv[i] - 16) * 255 / 219;
    // Without the clamp, luma outside 16..235 would spill into the neighbouring colour channels
    // when shifted.
    v = v < 0 ? 0 : v > 255 ? 255 : v;
    xrgb[i] = uint32_t(v) << 16 | uint32_t(v) << 8 | uint32_t(v);
  }
  EXPECT_EQ(test_media::read_frame_code_xrgb(xrgb.data(), w, h, size_t(w) * 4), 4242);

  std::vector<uint32_t> black(size_t(w) * h, 0);
  EXPECT_EQ(test_media::read_frame_code_xrgb(black.data(), w, h, size_t(w) * 4), test_media::no_frame_code);
  // Rows are 656 pixels long here but only 640 belong to the picture, so the reader must step by
  // the pitch in bytes (2624), not by the width.
  std::vector<uint32_t> padded(size_t(w + 16) * h, 0);
  for (int y = 0; y < h; ++y) std::copy_n(&xrgb[size_t(y) * w], w, &padded[size_t(y) * (w + 16)]);
  EXPECT_EQ(test_media::read_frame_code_xrgb(padded.data(), w, h, size_t(w + 16) * 4), 4242);
}

TEST(FrameCode, ABrokenParityCellIsRefused) {
  const int w = 720, h = 480;
  std::vector<unsigned char> yuv = test_media::test_picture_yuv420(w, h, 7);
  test_media::paint_frame_code(yuv.data(), w, h, w, 6);  // 7 and 6 differ in one bit: parity flips
  ASSERT_EQ(test_media::read_frame_code(yuv.data(), w, h, w), 6);
  // Paint the parity cell of 7 over the code of 6.
  const int left = 18 * w / 19, right = w;
  // Covers the last of nineteen cells, x 682 to 719 and y 200 to 279. The number still says 6, but
  // its parity no longer fits.
  for (int y = h * 5 / 12; y < h * 7 / 12; ++y)
    for (int x = left; x < right; ++x) yuv[size_t(y) * w + x] = test_media::code_white_y;
  EXPECT_EQ(test_media::read_frame_code(yuv.data(), w, h, w), test_media::no_frame_code);
}

struct disc_case {
  int width, height, gop, b_frames;
  std::vector<test_media::disc_file> files;
};

// Empty on purpose: it only ties the test body to the disc_case values listed below.
class TestDisc : public ::testing::TestWithParam<disc_case> {};

TEST_P(TestDisc, EveryPictureDecodesWithItsOwnFrameNumber) {
  const disc_case& c = GetParam();
  test_media::disc_spec spec;
  spec.game = "decodetest";
  spec.width = c.width;
  spec.height = c.height;
  spec.gop = c.gop;
  spec.b_frames = c.b_frames;
  spec.files = c.files;
  std::string error;
  auto disc = test_media::disc_in_cache(spec, error);
  ASSERT_TRUE(disc) << error;
  // The loop indexes video_files by the case's files, so the counts must agree first.
  ASSERT_EQ(disc->video_files.size(), c.files.size());
  for (size_t i = 0; i < c.files.size(); ++i) {
    decoded d = decode_all(disc->video_files[i]);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    // Comparing whole lists catches lost, repeated and misordered pictures, which matters because
    // B pictures are not stored in display order.
    EXPECT_EQ(d.codes, expected_codes(c.files[i].first_frame, c.files[i].frame_count)) << disc->video_files[i];
  }
}

// The picture counts are not multiples of the group length (40 with groups of 12, 31 with 15, 20
// with 6), so each file ends in a partial group. The highest frame number is 65519, still within
// 16 bits.
INSTANTIATE_TEST_SUITE_P(Sizes, TestDisc,
                         ::testing::Values(disc_case{720, 480, 12, 2, {{0, 40}, {1000, 25}}},
                                           disc_case{320, 240, 15, 2, {{30000, 31}}},
                                           disc_case{160, 112, 6, 1, {{65500, 20}}}));

TEST(TestDisc, FramefileListsEveryFileWithItsFirstFrame) {
  test_media::disc_spec spec;
  spec.game = "framefiletest";
  spec.width = 160;
  spec.height = 112;
  spec.files = {{0, 5}, {500, 5}, {1500, 5}};
  std::string error;
  auto disc = test_media::disc_in_cache(spec, error);
  ASSERT_TRUE(disc) << error;
  std::ifstream in(disc->framefile);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The first line names the folder, here the framefile's own. Each further line pairs a file's
  // first frame with its name, numbered from 1.
  EXPECT_EQ(text, ".\n0 framefiletest-1.m2v\n500 framefiletest-2.m2v\n1500 framefiletest-3.m2v\n");
  for (const std::string& f : disc->video_files) {
    std::ifstream v(f, std::ios::binary | std::ios::ate);
    ASSERT_TRUE(v) << f;
    // The stream was opened at its end, so the position is the file size.
    auto size = std::streamoff(v.tellg());
    ASSERT_GE(size, 4);
    v.seekg(size - 4);
    unsigned char tail[4];
    v.read(reinterpret_cast<char*>(tail), 4);
    // These four bytes are the MPEG sequence end code, which must close each video file.
    EXPECT_EQ(std::vector<unsigned char>(tail, tail + 4), (std::vector<unsigned char>{0, 0, 1, 0xB7})) << f;
  }
  ASSERT_EQ(disc->soundtrack_files.size(), 3u);
  for (const std::string& f : disc->soundtrack_files) EXPECT_TRUE(std::filesystem::exists(f)) << f;
}

}  // namespace
