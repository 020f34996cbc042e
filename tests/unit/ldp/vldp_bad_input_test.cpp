// Bad input to the "vldp" thread: truncated and foreign video files, damaged index files, streams
// that stop without their end code. Each gives a clear error or a sound picture, never a hang.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/log_capture.h"
#include "fake_vldp_host.h"
#include "guarded_frame_buffers.h"
#include "ldp/vldp.h"
#include "ldp/vldp_index.h"
#include "support/media_cache.h"
#include "support/paths.h"

namespace {
namespace fs = std::filesystem;
using ldp_test::fake_host;

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class VldpBadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto disc = test_media::disc_in_cache(test_media::silent_disc("vldpbad", 176, 144, {{0, 30}}), error);
    ASSERT_TRUE(disc) << error;
    good = read_file(disc->video_files[0]);
    dir = ldp_test::own_scratch_dir();
    vldp_reset();
    vldp_set_cache_dir(dir.c_str());
    player = vldp_init(&host.info);
    ASSERT_NE(player, nullptr);
  }
  void TearDown() override {
    player->shutdown();
    vldp_reset();
  }
  bool logged(const std::string& text) {
    return capture.wait_for_message([&](const std::string& message) { return message.rfind(text, 0) == 0; });
  }
  // Plays the open file to its end with the player clock moving, and returns the codes shown.
  std::vector<int> play_to_end() {
    std::vector<int> codes;
    for (const auto& [code, ms] : host.play_paced(player, 10000)) codes.push_back(code);
    return codes;
  }
  // Opens the video with frame buffers that end at an unmapped page (a decoder writing past one
  // stops the test), plays it to its end and searches it; then starts a fresh player. The thread
  // shows none of those buffers' pictures: they are not the planes it knows.
  void play_guarded(const std::string& name, const std::vector<uint8_t>& video, uint32_t search_frame) {
    const std::string path = dir + "/" + name;
    write_file(path, video);
    {
      ldp_test::guarded_frame_buffers guard;
      ASSERT_EQ(player->open_and_block(path.c_str()), 1) << name;
      play_to_end();
      player->search_and_block(search_frame, 0);
      player->shutdown();  // the decoder's frame buffers go before the guard does
    }
    vldp_reset();
    vldp_set_cache_dir(dir.c_str());
    player = vldp_init(&host.info);
    ASSERT_NE(player, nullptr);
  }
  test_log::log_capture capture;
  fake_host host;
  vldp_player_info* player = nullptr;
  std::vector<uint8_t> good;
  std::string dir;
};

TEST_F(VldpBadInput, FileThatIsNotMpeg2) {
  const std::string path = dir + "/text.m2v";
  write_file(path, std::vector<uint8_t>(5000, 'x'));
  EXPECT_EQ(player->open_and_block(path.c_str()), 0);
  EXPECT_EQ(player->status.load(), VLDP_STAT_ERROR);
  EXPECT_TRUE(logged("VLDP ERROR : Did not find expected header.  Is this mpeg stream demultiplexed??"));
  // The thread still serves the next command.
  const std::string ok = dir + "/ok.m2v";
  write_file(ok, good);
  EXPECT_EQ(player->open_and_block(ok.c_str()), 1);
}

TEST_F(VldpBadInput, MissingAndTinyFiles) {
  EXPECT_EQ(player->open_and_block((dir + "/none.m2v").c_str()), 0);
  EXPECT_TRUE(logged("VLDP ERROR : Could not open file!"));
  const std::string tiny = dir + "/tiny.m2v";
  write_file(tiny, {0, 0, 1, 0xB3});
  EXPECT_EQ(player->open_and_block(tiny.c_str()), 0);
  const std::string sizeless = dir + "/sizeless.m2v";
  write_file(sizeless, {0, 0, 1, 0xB3, 0, 0, 0, 0x14, 0, 0, 0, 0});
  EXPECT_EQ(player->open_and_block(sizeless.c_str()), 0);
}

TEST_F(VldpBadInput, TruncatedStreamPlaysWhatItHoldsAndSearchesStayInBounds) {
  const std::string path = dir + "/cut.m2v";
  std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() * 2 / 3));
  write_file(path, cut);
  ASSERT_EQ(player->open_and_block(path.c_str()), 1);
  const std::vector<int> shown = play_to_end();
  ASSERT_FALSE(shown.empty());
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], int(i)) << i;
  EXPECT_EQ(player->status.load(), VLDP_STAT_STOPPED);
  // Past what the file holds, a search fails at once; up to it, it shows exactly its frame.
  for (uint32_t target = 15; target < 30; ++target) {
    fake_host::last_shown = -1;
    const auto start = std::chrono::steady_clock::now();
    const int result = player->search_and_block(target, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << target;
    if (result == 1) {
      EXPECT_EQ(fake_host::last_shown.load(), int(target));
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_GE(target, shown.size());
      EXPECT_EQ(player->status.load(), VLDP_STAT_ERROR);
    }
  }
}

TEST_F(VldpBadInput, StreamWithoutEndCodeShowsItsLastPictures) {
  ASSERT_GE(good.size(), 4u);
  ASSERT_EQ(std::vector<uint8_t>(good.end() - 4, good.end()), (std::vector<uint8_t>{0, 0, 1, 0xB7}));
  const std::string path = dir + "/open_end.m2v";
  write_file(path, std::vector<uint8_t>(good.begin(), good.end() - 4));
  ASSERT_EQ(player->open_and_block(path.c_str()), 1);
  std::vector<int> expected;
  for (int f = 0; f < 30; ++f) expected.push_back(f);
  EXPECT_EQ(play_to_end(), expected);
  ASSERT_EQ(player->search_and_block(29, 0), 1);
  EXPECT_EQ(fake_host::last_shown.load(), 29);
}

TEST_F(VldpBadInput, DamagedOrForeignIndexBesideTheVideoIsRebuilt) {
  const std::string path = dir + "/clip.m2v";
  write_file(path, good);
  struct row {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> foreign = {3, 1, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0};
  std::vector<uint8_t> garbage(300, 0xEE);
  std::vector<uint8_t> pointing_out = {3, 1, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) pointing_out.push_back(uint8_t(uint64_t(good.size()) >> (8 * i)));
  for (int i = 0; i < 30; ++i)
    for (int b = 0; b < 8; ++b) pointing_out.push_back(b == 3 ? 0x7F : 0);
  for (const row& r : {row{"foreign", foreign}, row{"garbage", garbage}, row{"pointing out", pointing_out}}) {
    write_file(dir + "/clip.dat", r.bytes);
    fs::remove(vldp_index::cache_name(path, good.size()));
    ASSERT_EQ(player->open_and_block(path.c_str()), 1) << r.what;
    ASSERT_EQ(player->search_and_block(13, 0), 1) << r.what;
    EXPECT_EQ(fake_host::last_shown.load(), 13) << r.what;
  }
}

TEST_F(VldpBadInput, NoIndexAndNoCacheFolder) {
  vldp_set_cache_dir(nullptr);
  const std::string path = dir + "/alone.m2v";
  write_file(path, good);
  EXPECT_EQ(player->open_and_block(path.c_str()), 0);
  EXPECT_TRUE(logged("No usable frame index for " + path + " and no cache directory"));
  EXPECT_TRUE(logged("VLDP PARSE ERROR : Is the video stream damaged?"));
}

// A 48x16 progressive disc whose pictures are all top fields (which the standard forbids in a
// progressive sequence).
std::vector<uint8_t> flat_field_pictures() {
  std::string error;
  const auto flat = test_media::disc_in_cache(test_media::silent_disc("vldpflat", 48, 16, {{0, 12}}), error);
  if (!flat) {
    ADD_FAILURE() << error;
    return {};
  }
  std::vector<uint8_t> video = read_file(flat->video_files[0]);
  size_t fields = 0;
  for (size_t i = 0; i + 6 < video.size(); ++i) {
    if (video[i] != 0 || video[i + 1] != 0 || video[i + 2] != 1 || video[i + 3] != 0xB5) continue;
    if (video[i + 4] >> 4 == 1) {
      EXPECT_TRUE(video[i + 5] & 0x08) << "the generated disc is progressive";
    }
    if (video[i + 4] >> 4 != 8) continue;
    video[i + 6] = uint8_t((video[i + 6] & ~3) | 1);  // top field
    ++fields;
  }
  EXPECT_GT(fields, 0u);
  return video;
}

// libmpeg2 decodes a field picture of a progressive sequence (which the standard forbids) into
// frame buffers made for that sequence's frames, and writes past them (play_guarded would stop);
// the thread rewrites those pictures to frame pictures before the decoder sees them.
// A picture 16 lines high is half a macroblock row per field: libmpeg2 then takes rows far below
// the picture for its own.
TEST_F(VldpBadInput, FieldPicturesOfAProgressiveSequenceStayInTheirBuffers) {
  const std::vector<uint8_t> video = flat_field_pictures();
  // The same with a stray sequence extension saying "interlaced" after each picture header: libmpeg2
  // passes over it, so the sequence stays progressive and its field pictures are still rewritten.
  std::vector<uint8_t> stray;
  const std::vector<uint8_t> interlaced_extension = {0, 0, 1, 0xB5, 0x14, 0x82, 0x00, 0x01, 0x00, 0x00};
  for (size_t i = 0; i < video.size(); ++i) {
    stray.push_back(video[i]);
    if (i >= 3 && i + 4 < video.size() && video[i - 3] == 0 && video[i - 2] == 0 && video[i - 1] == 1 &&
        video[i] == 0x00) {
      // the picture header's next four bytes, then the stray extension
      stray.insert(stray.end(), video.begin() + long(i) + 1, video.begin() + long(i) + 5);
      stray.insert(stray.end(), interlaced_extension.begin(), interlaced_extension.end());
      i += 4;
    }
  }
  for (const auto& [name, bytes] : {std::pair{"fields.m2v", video}, std::pair{"stray.m2v", stray}})
    play_guarded(name, bytes, 12);
  EXPECT_TRUE(logged("VLDP : a field picture in a progressive sequence; decoding it as a frame picture"));
}

// A second sequence header saying "interlaced" that libmpeg2 passes over leaves the 16-line
// sequence before it in force: a header without its marker bit, or one a stray start code cuts off
// from its pictures. The field pictures after it reach libmpeg2 as they are, and are refused with
// the rest of the stream.
TEST_F(VldpBadInput, FieldPictureInASixteenLineSequenceIsRefused) {
  const std::vector<uint8_t> first = flat_field_pictures();
  ASSERT_GE(first.size(), 24u);
  ASSERT_EQ(std::vector<uint8_t>(first.begin(), first.begin() + 4), (std::vector<uint8_t>{0, 0, 1, 0xB3}));
  // The disc starts with its sequence header (12 bytes) and the sequence extension (10 bytes).
  ASSERT_EQ(std::vector<uint8_t>(first.begin() + 12, first.begin() + 16), (std::vector<uint8_t>{0, 0, 1, 0xB5}));
  std::vector<uint8_t> interlaced = first;
  interlaced[17] &= ~0x08;
  std::vector<uint8_t> without_marker = interlaced;
  without_marker[10] &= ~0x20;
  std::vector<uint8_t> cut_off = interlaced;
  const std::vector<uint8_t> stray_start_code = {0, 0, 1, 0xB4};
  cut_off.insert(cut_off.begin() + 22, stray_start_code.begin(), stray_start_code.end());
  // The first part goes on into the second without its end code (after which libmpeg2 would wait
  // for a sequence header it takes).
  ASSERT_EQ(std::vector<uint8_t>(first.end() - 4, first.end()), (std::vector<uint8_t>{0, 0, 1, 0xB7}));
  for (const auto& [name, second] : {std::pair{"no_marker.m2v", without_marker}, std::pair{"cut_off.m2v", cut_off}}) {
    std::vector<uint8_t> video(first.begin(), first.end() - 4);
    video.insert(video.end(), second.begin(), second.end());
    capture.clear();
    play_guarded(name, video, 20);
    EXPECT_TRUE(logged("VLDP ERROR : a field picture of a 48x16 sequence does not fit its frame buffers; the stream "
                       "is not decoded past it"))
        << name;
  }
}

// The sequence extension carries the top two bits of each picture dimension: set, they make a
// 176x144 stream's pictures 12464x12432, for which libmpeg2 would make frame buffers of hundreds
// of megabytes and decode into them for seconds. Such a sequence is refused: at the open when the
// file starts with it, otherwise where the stream reaches it.
std::vector<uint8_t> enlarged(std::vector<uint8_t> video) {
  for (size_t i = 0; i + 6 < video.size(); ++i) {
    if (video[i] != 0 || video[i + 1] != 0 || video[i + 2] != 1 || video[i + 3] != 0xB5 || video[i + 4] >> 4 != 1)
      continue;
    video[i + 5] |= 0x01;
    video[i + 6] |= 0xE0;
    return video;
  }
  ADD_FAILURE() << "no sequence extension";
  return video;
}

TEST_F(VldpBadInput, SequenceExtensionThatEnlargesThePicturesIsRefused) {
  const std::string whole = dir + "/enlarged.m2v";
  write_file(whole, enlarged(good));
  EXPECT_EQ(player->open_and_block(whole.c_str()), 0);
  EXPECT_TRUE(logged("VLDP ERROR : the picture size 12464x12432 is larger than 1920x1080"));

  const std::string later = dir + "/enlarged_later.m2v";
  std::vector<uint8_t> video = good;
  const std::vector<uint8_t> tail = enlarged(good);
  video.insert(video.end(), tail.begin(), tail.end());
  write_file(later, video);
  ASSERT_EQ(player->open_and_block(later.c_str()), 1);
  const auto start = std::chrono::steady_clock::now();
  std::vector<int> expected;
  for (int f = 0; f < 30; ++f) expected.push_back(f);
  EXPECT_EQ(play_to_end(), expected);
  EXPECT_TRUE(logged("VLDP ERROR : a sequence of 12464x12432 pictures is larger than 1920x1080; the stream is not "
                     "decoded past it"));
  // A search into the second part starts at one of its pictures, after the file's first
  // (small) sequence header: decoded at that size, in bounds, whatever the result.
  player->search_and_block(45, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  ASSERT_EQ(player->search_and_block(12, 0), 1);
  EXPECT_EQ(fake_host::last_shown.load(), 12);
}

TEST_F(VldpBadInput, PrecachedFilePlaysLikeTheFile) {
  const std::string path = dir + "/pre.m2v";
  write_file(path, good);
  ASSERT_EQ(player->precache(path.c_str()), 1);
  for (int i = 0; i < 2000 && player->status.load() != VLDP_STAT_STOPPED; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(player->status.load(), VLDP_STAT_STOPPED);
  ASSERT_EQ(player->open_precached(player->last_precached_index.load(), path.c_str()), 1);
  for (int i = 0; i < 2000 && player->status.load() != VLDP_STAT_STOPPED; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(player->search_and_block(25, 0), 1);
  EXPECT_EQ(fake_host::last_shown.load(), 25);
}

}  // namespace
