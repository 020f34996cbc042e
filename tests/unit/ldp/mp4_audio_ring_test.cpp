// The MP4 audio ring: a read waits for the worker's frames, up to its bound, and then gives counted
// silence, the end of the track ends the soundtrack, seeks drop what the ring held, and the worker
// is joined on stop.
#include "ldp/mp4_audio_ring.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <cstring>

#include "ldp/soundtrack.h"
#include "soundtrack_fixture.h"

namespace soundtrack_test {
namespace {

std::atomic<int> frames_to_write{0};
std::atomic<bool> end_after_writing{false};
std::atomic<int> write_after_ms{0};

// A worker that, `write_after_ms` after its start, writes `frames_to_write` frames of value 7,
// optionally ends the track, and then waits for the stop request.
void scripted_worker(std::string) {
  std::this_thread::sleep_for(std::chrono::milliseconds(write_after_ms.load()));
  mp4_audio_ring& r = mp4_ring();
  std::unique_lock lock(r.mutex);
  for (int i = 0; i < frames_to_write; ++i) {
    const Uint64 at = (r.read_pos + r.avail) % mp4_audio_ring::frames;
    r.ring[at * 2] = r.ring[at * 2 + 1] = 7;
    ++r.avail;
  }
  if (end_after_writing) r.eos = true;
  r.filled.notify_all();
  r.wake.wait(lock, [&] { return r.stop; });
}

class Mp4RingTest : public SoundtrackTest {
 protected:
  void SetUp() override {
    SoundtrackTest::SetUp();
    frames_to_write = 0;
    end_after_writing = false;
    write_after_ms = 0;
    mp4_audio_ring_set_worker(scripted_worker);
    // The worker here writes all it will at once: a read need not wait long to find it short.
    mp4_audio_ring_set_read_wait(20'000'000);
  }
  void TearDown() override {
    SoundtrackTest::TearDown();
    mp4_audio_ring_set_worker(nullptr);
    mp4_audio_ring_set_read_wait(mp4_audio_ring::default_read_wait_ns);
  }
  // Starts the worker and waits until it has written.
  void start() {
    mp4_audio_ring_start("clip.mp4");
    mp4_audio_ring& r = mp4_ring();
    for (;;) {
      std::lock_guard lock(r.mutex);
      if (r.avail == Uint64(frames_to_write.load()) && (!end_after_writing || r.eos)) return;
    }
  }
};

TEST_F(Mp4RingTest, AnEmptyRingGivesCountedSilence) {
  start();
  std::vector<Uint8> out(8192, 0xEE);
  EXPECT_EQ(mp4_audio_ring_read(out.data(), 8192), 8192);
  EXPECT_EQ(out, std::vector<Uint8>(8192, 0));
  std::lock_guard lock(mp4_ring().mutex);
  EXPECT_EQ(mp4_ring().underrun_frames, 2048u);
}

TEST_F(Mp4RingTest, AReadWaitsForTheWorkersFramesUpToItsBound) {
  frames_to_write = 2048;
  write_after_ms = 30;
  mp4_audio_ring_set_read_wait(5'000'000'000);
  mp4_audio_ring_start("clip.mp4");
  std::vector<Sint16> out(2 * 2048, -1);
  EXPECT_EQ(mp4_audio_ring_read(reinterpret_cast<Uint8*>(out.data()), 8192), 8192);
  EXPECT_EQ(out, std::vector<Sint16>(2 * 2048, 7));
  {
    std::lock_guard lock(mp4_ring().mutex);
    EXPECT_EQ(mp4_ring().underrun_frames, 0u);
  }
  // Nothing more comes: past the bound, silence in its place, said once.
  mp4_audio_ring_set_read_wait(20'000'000);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(mp4_audio_ring_read(reinterpret_cast<Uint8*>(out.data()), 8192), 8192);
  EXPECT_EQ(out, std::vector<Sint16>(2 * 2048, 0));
  EXPECT_EQ(count_lines("VLDP: the soundtrack's decoder has not kept up for 20 ms; silence in its place"), 1);
  std::lock_guard lock(mp4_ring().mutex);
  EXPECT_EQ(mp4_ring().underrun_frames, 2u * 2048);
}

TEST_F(Mp4RingTest, APartlyFilledRingIsToppedUpWithSilence) {
  frames_to_write = 10;
  start();
  std::vector<Sint16> out(2 * 16, -1);
  EXPECT_EQ(mp4_audio_ring_read(reinterpret_cast<Uint8*>(out.data()), 64), 64);
  EXPECT_EQ(out[19], 7);
  EXPECT_EQ(out[20], 0);
  std::lock_guard lock(mp4_ring().mutex);
  EXPECT_EQ(mp4_ring().underrun_frames, 6u);
}

TEST_F(Mp4RingTest, TheEndOfTheTrackEndsTheSoundtrack) {
  frames_to_write = 10;
  end_after_writing = true;
  ASSERT_TRUE(soundtrack_open(folder, "clip.mp4"));
  {
    mp4_audio_ring& r = mp4_ring();
    for (;;) {
      std::lock_guard lock(r.mutex);
      if (r.eos) break;
    }
  }
  soundtrack_play(0);
  const auto pcm = pull(2940);
  EXPECT_EQ(pcm[19], 7);
  EXPECT_EQ(pcm[20], 0);
  EXPECT_EQ(count_lines("End of audio stream detected!"), 1);
  EXPECT_FALSE(soundtrack_is_playing());
  std::vector<Uint8> out(16);
  EXPECT_EQ(mp4_audio_ring_read(out.data(), 16), 0);
}

TEST_F(Mp4RingTest, ASeekDropsTheRingAndAsksTheWorker) {
  frames_to_write = 100;
  ASSERT_TRUE(soundtrack_open(folder, "clip.mp4"));
  Uint64 generation;
  for (;;) {
    std::lock_guard lock(mp4_ring().mutex);
    generation = mp4_ring().generation;
    if (mp4_ring().avail == 100u) break;
  }
  ASSERT_TRUE(soundtrack_seek(441441));
  std::lock_guard lock(mp4_ring().mutex);
  EXPECT_EQ(mp4_ring().avail, 0u);
  EXPECT_TRUE(mp4_ring().seek_pending);
  EXPECT_EQ(mp4_ring().seek_sample, 441441u);
  EXPECT_EQ(mp4_ring().generation, generation + 1);
}

TEST_F(Mp4RingTest, TheFilesOwnDecoderFailsTheTrackAtOnceWhenItCannotOpenIt) {
  mp4_audio_ring_set_worker(nullptr);
  ASSERT_TRUE(soundtrack_open(folder, "clip.MP4"));  // no such file
  mp4_audio_ring_stop();  // the decoder has given up and ended; joining it leaves its verdict
  std::lock_guard lock(mp4_ring().mutex);
  EXPECT_TRUE(mp4_ring().failed);
  EXPECT_TRUE(mp4_ring().eos);
}

TEST_F(Mp4RingTest, StoppingJoinsTheWorker) {
  start();
  mp4_audio_ring_stop();
  EXPECT_FALSE(mp4_ring().worker.joinable());
}

}  // namespace
}  // namespace soundtrack_test
