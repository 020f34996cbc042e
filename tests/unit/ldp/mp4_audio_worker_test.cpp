// The MP4 audio worker against a scripted back end: what it asks of the back end and when, how its
// blocks reach the ring, and how seeks, underruns, the end of the track and the stop request cut in;
// and with the file's own decoder, that the sound after a seek does not depend on when it came.
#include "ldp/mp4_audio_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "ldp/mp4_audio_ring.h"
#include "ldp/soundtrack.h"
#include "scripted_mp4_backend.h"
#include "soundtrack_fixture.h"
#include "support/test_mp4.h"

namespace soundtrack_test {
namespace {
using mp4_test::counting_block;
using mp4_test::current_script;
using mp4_test::fresh_script;

void scripted_worker(std::string path) { mp4::run_audio_worker(mp4_test::make_scripted_backend, path); }

// Waits (at most 10 s) until `holds` is true of the ring, looked at under its lock.
bool ring_gets_to(const std::function<bool(const mp4_audio_ring&)>& holds) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  mp4_audio_ring& r = mp4_ring();
  for (;;) {
    {
      std::lock_guard lock(r.mutex);
      if (holds(r)) return true;
    }
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

int reads(const std::vector<std::string>& calls) { return int(std::count(calls.begin(), calls.end(), "audio_read")); }

// The ring's frame `i` places after the next read position, left sample.
int16_t ring_left(Uint64 i) {
  mp4_audio_ring& r = mp4_ring();
  std::lock_guard lock(r.mutex);
  return r.ring[((r.read_pos + i) % mp4_audio_ring::frames) * 2];
}

class Mp4AudioWorkerTest : public SoundtrackTest {
 protected:
  void SetUp() override {
    SoundtrackTest::SetUp();
    fresh_script();
    mp4_audio_ring_set_worker(scripted_worker);
  }
  void TearDown() override {
    mp4_audio_ring_stop();
    SoundtrackTest::TearDown();
    mp4_audio_ring_set_worker(nullptr);
    mp4_audio_ring_set_read_wait(mp4_audio_ring::default_read_wait_ns);
  }
  // A block that gives 1000 frames (0 to 999), and one to follow it without a gap (frames counting
  // from 0), held back until the test lets it go.
  static void script_blocks_for_underrun() {
    current_script().blocks.push_back(counting_block(0, 1001, 44100, 2, 0));
    current_script().blocks.push_back(counting_block(22676, 2000, 44100, 2, 0));
    current_script().blocks_allowed = 1;
  }
  // 10 ms blocks at 44100 Hz from `from_s` on, their samples counting from `value`.
  static void add_blocks(int count, double from_s = 0, int value = 100) {
    for (int k = 0; k < count; ++k)
      current_script().blocks.push_back(counting_block(std::llround(from_s * 1e6) + k * 10000, 441, 44100, 2, value));
  }
};

TEST_F(Mp4AudioWorkerTest, ANewWorkerOpensTheTrackAndTakesTheSeekToZeroFirst) {
  add_blocks(3);
  mp4_audio_ring_start(folder + "clip.mp4");
  ASSERT_TRUE(ring_gets_to([](const mp4_audio_ring& r) { return r.eos; }));
  EXPECT_EQ(mp4_test::calls(), (std::vector<std::string>{"audio_open", "audio_seek 0", "audio_read", "audio_read",
                                                         "audio_read", "audio_read"}));
  EXPECT_TRUE(log.wait_for_message([](const std::string& m) { return m == "VLDP: audio from clip.mp4"; }));
  {
    std::lock_guard lock(mp4_ring().mutex);
    EXPECT_EQ(mp4_ring().avail, 440u + 441u + 441u);
  }
  mp4_audio_ring_stop();
  EXPECT_EQ(mp4_test::calls().back(), "audio_close");
}

TEST_F(Mp4AudioWorkerTest, ABlockIsDecodedOnlyWithRoomForMoreThan4096Frames) {
  add_blocks(200);
  mp4_audio_ring_start(folder + "clip.mp4");
  // 440 frames, then 441 each (a frame of silence and 440): the 91st block brings the ring to
  // 40130, past the 40003 that leaves room.
  ASSERT_TRUE(ring_gets_to([](const mp4_audio_ring& r) { return r.avail == 40130; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(reads(mp4_test::calls()), 91);
  std::vector<Uint8> out(8192);
  ASSERT_EQ(mp4_audio_ring_read(out.data(), 8192), 8192);
  EXPECT_TRUE(ring_gets_to([](const mp4_audio_ring& r) { return r.avail >= 40004 && r.avail < 40004 + 441; }));
  EXPECT_GT(reads(mp4_test::calls()), 91);
}

TEST_F(Mp4AudioWorkerTest, SilenceHandedOutIsMadeUpByDroppingAsManyFreshFrames) {
  script_blocks_for_underrun();
  mp4_audio_ring_set_read_wait(20'000'000);  // the held-back block does not come within it
  mp4_audio_ring_start(folder + "clip.mp4");
  ASSERT_TRUE(ring_gets_to([](const mp4_audio_ring& r) { return r.avail == 1000; }));
  // 2048 frames wanted, 1000 ready: 1048 frames of silence are owed.
  std::vector<int16_t> out(4096, -1);
  ASSERT_EQ(mp4_audio_ring_read(reinterpret_cast<Uint8*>(out.data()), 8192), 8192);
  EXPECT_EQ(out[999 * 2], 999);
  EXPECT_EQ(out[1000 * 2], 0);
  {
    std::lock_guard lock(mp4_ring().mutex);
    EXPECT_EQ(mp4_ring().underrun_frames, 1048u);
  }
  {
    std::lock_guard hold(current_script().lock);
    current_script().blocks_allowed = SIZE_MAX;
  }
  ASSERT_TRUE(ring_gets_to([](const mp4_audio_ring& r) { return r.avail > 0; }));
  ASSERT_TRUE(ring_gets_to([](const mp4_audio_ring& r) { return r.eos; }));
  std::lock_guard lock(mp4_ring().mutex);
  EXPECT_EQ(mp4_ring().underrun_frames, 0u);
  EXPECT_EQ(mp4_ring().avail, 1999u - 1048u);
  EXPECT_EQ(mp4_ring().ring[mp4_ring().read_pos * 2], 1048);
}

TEST_F(Mp4AudioWorkerTest, ASeekWhileTheWorkerWaitsForRoomThrowsTheRestOfTheBlockAway) {
  current_script().blocks.push_back(counting_block(0, 50000, 44100, 2, 0));
  add_blocks(2, 10.0, 5000);
  mp4_audio_ring_start(folder + "clip.mp4");
  ASSERT_TRUE(ring_gets_to([](const mp4_audio_ring& r) { return r.avail == mp4_audio_ring::frames; }));
  mp4_audio_ring_seek(441000);
  ASSERT_TRUE(ring_gets_to([](const mp4_audio_ring& r) { return r.eos; }));
  EXPECT_EQ(mp4_test::calls(), (std::vector<std::string>{"audio_open", "audio_seek 0", "audio_read",
                                                         "audio_seek 10000000", "audio_read", "audio_read",
                                                         "audio_read"}));
  {
    std::lock_guard lock(mp4_ring().mutex);
    EXPECT_EQ(mp4_ring().avail, 440u + 441u);
  }
  EXPECT_EQ(ring_left(0), 5000);
}

TEST_F(Mp4AudioWorkerTest, AtTheEndOfTheTrackItWaitsForASeekAndPlaysOnFromIt) {
  add_blocks(2);
  mp4_audio_ring_start(folder + "clip.mp4");
  ASSERT_TRUE(ring_gets_to([](const mp4_audio_ring& r) { return r.eos; }));
  const size_t calls_at_end = mp4_test::calls().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(mp4_test::calls().size(), calls_at_end);  // waiting, not reading
  mp4_audio_ring_seek(441);  // 10 ms: the second block
  ASSERT_TRUE(ring_gets_to([](const mp4_audio_ring& r) { return r.eos && r.avail > 0; }));
  const std::vector<std::string> all = mp4_test::calls();
  EXPECT_EQ(std::vector<std::string>(all.begin() + long(calls_at_end), all.end()),
            (std::vector<std::string>{"audio_seek 10000", "audio_read", "audio_read"}));
}

TEST_F(Mp4AudioWorkerTest, WithoutAnAudioTrackTheSoundtrackEndsAtOnce) {
  current_script().audio_opens = false;
  ASSERT_TRUE(soundtrack_open(folder, "clip.mp4"));
  ASSERT_TRUE(ring_gets_to([](const mp4_audio_ring& r) { return r.failed && r.eos; }));
  soundtrack_seek(44100);  // a seek keeps it at its end
  soundtrack_play(0);
  pull(2940);
  EXPECT_EQ(count_lines("End of audio stream detected!"), 1);
  EXPECT_EQ(count_lines("VLDP: audio from"), 0);
  EXPECT_EQ(mp4_test::calls(), (std::vector<std::string>{"audio_open"}));
}

TEST_F(Mp4AudioWorkerTest, ReadsThatGiveNothingAreAskedAgain) {
  add_blocks(1);
  current_script().reads_to_fail = 3;
  mp4_audio_ring_start(folder + "clip.mp4");
  ASSERT_TRUE(ring_gets_to([](const mp4_audio_ring& r) { return r.eos; }));
  EXPECT_EQ(reads(mp4_test::calls()), 5);
  std::lock_guard lock(mp4_ring().mutex);
  EXPECT_EQ(mp4_ring().avail, 440u);
}


// The file's own decoder: what the ring gives after a seek to `position`, `chunks` reads of 8192
// bytes, the seek coming `after` the start.
std::vector<Uint8> after_seek(const std::string& path, Uint64 position, std::chrono::milliseconds after, int chunks) {
  mp4_audio_ring_set_worker(nullptr);
  mp4_audio_ring_start(path);
  std::this_thread::sleep_for(after);
  mp4_audio_ring_seek(position);
  std::vector<Uint8> all;
  std::vector<Uint8> out(8192);
  for (int i = 0; i < chunks; ++i) {
    if (mp4_audio_ring_read(out.data(), 8192) != 8192) break;
    all.insert(all.end(), out.begin(), out.end());
  }
  mp4_audio_ring_stop();
  return all;
}

// The file's own decoder after a seek gives the same sound, whatever it decoded before the seek came.
TEST_F(Mp4AudioWorkerTest, AfterASeekTheFilesSoundIsTheSameWhenTheSeekComes) {
  mp4_audio_ring_set_read_wait(5'000'000'000);
  const std::string path = test_media::mp4_for_test(test_media::mp4_recipe{});
  for (const Uint64 position : {Uint64(0), Uint64(22050), Uint64(44100)}) {
    const std::vector<Uint8> at_once = after_seek(path, position, std::chrono::milliseconds(0), 10);
    ASSERT_EQ(at_once.size(), 10u * 8192) << position;
    for (const int ms : {5, 50})
      EXPECT_TRUE(after_seek(path, position, std::chrono::milliseconds(ms), 10) == at_once)
          << "seek to " << position << " " << ms << " ms after the start";
  }
}

}  // namespace
}  // namespace soundtrack_test
