// The MP4 front numbers the back end's pictures by their time stamps: holes become repeat records,
// repeated stamps are dropped, a seek drops the pictures before its target, at most four pictures
// per call.
#include "ldp/mp4_front.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scripted_mp4_backend.h"
#include "support/log_capture.h"

namespace {
using mp4_test::fresh_script;
using mp4_test::picture_times;

// What the front handed out: a picture by its number in the script's list, or a repeat (-1).
std::vector<int64_t> handed;
int aborts_after = -1;  // the abort test says stop once this many records were handed out

int record(const mp4_frame* frame) {
  handed.push_back(frame->repeat ? -1 : frame->pts);
  return 0;
}
bool stop_when_told() { return aborts_after >= 0 && int(handed.size()) >= aborts_after; }

class Mp4FrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handed.clear();
    aborts_after = -1;
    fresh_script();
  }
  bool open() { return front.open("folder/clip.mp4", record, stop_when_told, &info); }
  // Calls decode_next until it has handed out `count` more records or the stream ends.
  void decode_until(size_t count) {
    const size_t goal = handed.size() + count;
    while (handed.size() < goal && front.decode_next()) {
    }
  }

  test_log::log_capture log;
  mp4::front front{mp4_test::make_scripted_backend};
  mp4::stream_info info;
};

TEST_F(Mp4FrontTest, PicturesAreNumberedByTheirTimeStampsFromTheFirst) {
  // 29.97 frames per second from 1 s on: each stamp rounds to its own frame.
  fresh_script().pictures = picture_times(8, 30000.0 / 1001, 1000000);
  mp4_test::current_script().first = 1000000;
  ASSERT_TRUE(open());
  while (front.decode_next()) {
  }
  EXPECT_EQ(handed, mp4_test::current_script().pictures);
  EXPECT_TRUE(log.wait_for_message([](const std::string& m) {
    return m == "VLDP: playing clip.mp4 (16x16, 29.970 fps, 600 frames) with scripted";
  }));
}

TEST_F(Mp4FrontTest, AHoleOfThreePeriodsGivesTwoRepeatRecords) {
  std::vector<int64_t> times = picture_times(11, 29.97);
  for (int64_t t : picture_times(3, 29.97, std::llround(13 * 1e6 / 29.97))) times.push_back(t);
  fresh_script().pictures = times;
  ASSERT_TRUE(open());
  decode_until(14);
  ASSERT_EQ(handed.size(), 14u);
  EXPECT_EQ(handed[10], times[10]);
  EXPECT_EQ(handed[11], -1);
  EXPECT_EQ(handed[12], -1);
  EXPECT_EQ(handed[13], times[11]);  // frame 13, the fourteenth record since the open
}

TEST_F(Mp4FrontTest, ARepeatedTimeStampIsDropped) {
  std::vector<int64_t> times = picture_times(4, 29.97);
  times.insert(times.begin() + 2, times[1]);
  fresh_script().pictures = times;
  ASSERT_TRUE(open());
  while (front.decode_next()) {
  }
  EXPECT_EQ(handed, picture_times(4, 29.97));
}

TEST_F(Mp4FrontTest, ASeekDropsThePicturesBeforeItsTarget) {
  fresh_script().pictures = picture_times(600, 29.97);
  ASSERT_TRUE(open());
  front.seek(500);
  // The back end lands on the key picture 492; 492 to 499 are decoded and dropped.
  EXPECT_EQ(mp4_test::calls().back(), "video_seek " + std::to_string(int64_t(500 * 1e6 / 29.97)));
  decode_until(1);
  ASSERT_FALSE(handed.empty());
  EXPECT_EQ(handed[0], mp4_test::current_script().pictures[500]);
}

TEST_F(Mp4FrontTest, FrameNumbersCountAt29_97ForA30000Over1001File) {
  // fps_x1000 29970: frame 1000 is sought at 33,366,700 µs, not at 33,366,667.
  fresh_script().pictures = picture_times(1200, 30000.0 / 1001);
  mp4_test::current_script().key_interval = 1;
  ASSERT_TRUE(open());
  front.seek(1000);
  EXPECT_EQ(mp4_test::calls().back(), "video_seek 33366700");
  decode_until(1);
  EXPECT_EQ(handed.at(0), mp4_test::current_script().pictures[1000]);
}

TEST_F(Mp4FrontTest, ASeekAHundredPicturesShortTakesTwentyFiveCallsOfDroppingFirst) {
  fresh_script().pictures = picture_times(300, 29.97);
  ASSERT_TRUE(open());
  front.seek(199);
  mp4_test::current_script().next_picture = 99;  // the back end lands 100 pictures short
  int calls = 0;
  while (handed.empty()) {
    ASSERT_EQ(front.decode_next(), 1);
    ++calls;
  }
  EXPECT_EQ(calls, 26);
  EXPECT_EQ(handed[0], mp4_test::current_script().pictures[199]);
}

TEST_F(Mp4FrontTest, AtMostFourPicturesPerCallAndTheEndEndsTheCallEarly) {
  fresh_script().pictures = picture_times(6, 29.97);
  ASSERT_TRUE(open());
  EXPECT_EQ(front.decode_next(), 1);
  EXPECT_EQ(handed.size(), 4u);
  EXPECT_EQ(front.decode_next(), 0);  // two more, then the end
  EXPECT_EQ(handed.size(), 6u);
}

TEST_F(Mp4FrontTest, TheAbortTestIsAskedAfterEveryPictureAndRepeat) {
  std::vector<int64_t> times = picture_times(2, 29.97);
  times.push_back(std::llround(5 * 1e6 / 29.97));
  fresh_script().pictures = times;
  ASSERT_TRUE(open());
  for (size_t expected : {1u, 2u, 3u}) {
    aborts_after = int(expected);
    EXPECT_EQ(front.decode_next(), 1);
    EXPECT_EQ(handed.size(), expected);
  }
  // Stopped within the hole, the picture after it is given up: the command that stopped it moves
  // the player elsewhere.
  EXPECT_EQ(handed, (std::vector<int64_t>{times[0], times[1], -1}));
  EXPECT_EQ(front.decode_next(), 0);
}

TEST_F(Mp4FrontTest, AnOpenClosesTheOpenFileFirstEvenWhenTheNewOneFails) {
  fresh_script().pictures = picture_times(4, 29.97);
  ASSERT_TRUE(open());
  mp4_test::current_script().video_opens = false;
  EXPECT_FALSE(open());
  EXPECT_FALSE(front.is_open());
  EXPECT_EQ(mp4_test::calls(), (std::vector<std::string>{"video_open", "video_close", "video_open"}));
  front.seek(3);  // closed: nothing
  EXPECT_EQ(mp4_test::calls().size(), 3u);
}

TEST_F(Mp4FrontTest, ARateOutsideWhatThePlayerPacesIsKeptWithinIt) {
  struct row {
    uint32_t given, counted;
  };
  for (const row r : {row{0, 1000}, row{999, 1000}, row{29970, 29970}, row{5000000, 1000000}}) {
    fresh_script().info.fps_x1000 = r.given;
    mp4_test::current_script().pictures = picture_times(2, 29.97);
    ASSERT_TRUE(open());
    EXPECT_EQ(info.fps_x1000, r.counted) << r.given;
    front.seek(1);  // divides by the rate
  }
}

TEST_F(Mp4FrontTest, FramesOfAFileStampedAtTheEndOfTheTimeLineAreSoughtThere) {
  // A damaged file's first picture late on the 64-bit time line: the seek time stays at its end
  // (and a picture's number within an int).
  const int64_t first = INT64_MAX - 1000;
  fresh_script().pictures = {first, INT64_MAX};
  mp4_test::current_script().first = first;
  ASSERT_TRUE(open());
  front.seek(500);
  EXPECT_EQ(mp4_test::calls().back(), "video_seek " + std::to_string(INT64_MAX));
  front.seek(0);
  decode_until(2);
  EXPECT_EQ(handed, (std::vector<int64_t>{first}));
}

}  // namespace
