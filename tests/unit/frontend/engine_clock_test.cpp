#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "fake_frontend.h"
#include "frontend/engine_co.h"
#include "frontend/message.h"
#include "frontend/run_state.h"
#include "startup/engine_state.h"
#include "ground/quit_flag.h"
#include "ground/wall_clock.h"

extern "C" {
void retro_run(void);
void retro_unload_game(void);
}

namespace {

uint64_t fake_now_ns = 0;
uint64_t fake_clock() { return fake_now_ns; }

// What the test engine does each time it runs; it counts the switches back to the front end.
enum class engine_plan { delay_5ms, delay_3ms, zero_wait };
engine_plan plan = engine_plan::delay_5ms;
std::vector<uint64_t> seen_us;
int returns_from_delay = 0;
// Wall time the engine "uses" before its zero-length wait.
uint64_t engine_busy_ns = 0;

void test_engine() {
  for (;;) {
    switch (plan) {
      case engine_plan::delay_5ms:
        lr_delay(5);
        break;
      case engine_plan::delay_3ms:
        lr_delay(3);
        break;
      case engine_plan::zero_wait:
        fake_now_ns += engine_busy_ns;
        lr_delay(0);
        break;
    }
    ++returns_from_delay;
    seen_us.push_back(lr_clock_now_us());
    // A zero-length wait does not switch: the engine hands the frame back itself, so the test sees
    // one step per frame.
    if (plan == engine_plan::zero_wait) lr_switch_to_frontend();
  }
}

class EngineClock : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_core_state();
    fake_now_ns = 1'000'000'000;
    wall_clock::use(&fake_clock);
    seen_us.clear();
    returns_from_delay = 0;
    engine_busy_ns = 0;
    lr_clock_reset();
  }
  void TearDown() override {
    lr_engine_delete();
    wall_clock::use(nullptr);
    reset_core_state();
  }
  // One front-end frame as retro_run does it: advance the clock, then one switch in.
  void frame() {
    lr_clock_advance_frame();
    lr_enter_engine();
  }
};

TEST_F(EngineClock, FramesAdvanceTheClockFromTheStartUpBase) {
  lr_clock_startup_pass();
  lr_clock_startup_pass();
  lr_clock_end_startup();
  const uint64_t base = 2000;
  struct {
    int frames;
    uint64_t us;
  } const cases[] = {{1, 16683}, {60, 1001000}, {3600, 60060000}};
  int done = 0;
  for (const auto& c : cases) {
    while (done < c.frames) {
      lr_clock_advance_frame();
      ++done;
    }
    EXPECT_EQ(lr_clock_now_us(), base + c.us) << c.frames << " frames";
  }
}

TEST_F(EngineClock, EngineMillisecondsTruncate) {
  lr_clock_advance_frame();
  EXPECT_EQ(lr_clock_now_us(), 16683u);
  EXPECT_EQ(lr_engine_ms(), 16u);
}

TEST_F(EngineClock, FiveMillisecondDelayReturnsAfterOneFrame) {
  plan = engine_plan::delay_5ms;
  ASSERT_TRUE(lr_engine_create(&test_engine));
  lr_enter_engine();  // the engine reaches its first wait and gives control back
  EXPECT_EQ(returns_from_delay, 0);
  for (int f = 1; f <= 3; ++f) {
    frame();
    EXPECT_EQ(returns_from_delay, f);  // one frame (16.7 ms) covers a 5 ms wait
  }
}

TEST_F(EngineClock, ThreeMillisecondDelayDuringStartUpNeedsThreePasses) {
  plan = engine_plan::delay_3ms;
  ASSERT_TRUE(lr_engine_create(&test_engine));
  lr_enter_engine();
  int passes = 0;
  while (returns_from_delay == 0) {
    lr_clock_startup_pass();
    lr_enter_engine();
    ++passes;
  }
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(seen_us[0], 3000u);
}

// However much wall time a frame has used, a zero-length wait returns within the frame, and every
// frame moves the clock on by one: the frames follow emulated time alone.
TEST_F(EngineClock, ZeroWaitNeverGivesTheFrameBack) {
  plan = engine_plan::zero_wait;
  ASSERT_TRUE(lr_engine_create(&test_engine));
  lr_enter_engine();  // start-up
  EXPECT_EQ(returns_from_delay, 1);
  const struct {
    uint64_t busy_ns;
    uint64_t clock_us;
  } frames[] = {{2'000'000, 16683}, {7'000'000, 33366}, {50'000'000, 50050}, {0, 66733}};
  int run = 1;
  for (const auto& f : frames) {
    engine_busy_ns = f.busy_ns;
    frame();
    EXPECT_EQ(returns_from_delay, ++run) << f.busy_ns << " ns into the frame";
    EXPECT_EQ(lr_clock_now_us(), f.clock_us);
  }
}

TEST_F(EngineClock, ZeroWaitDuringUnloadNeverSwitches) {
  plan = engine_plan::zero_wait;
  engine_busy_ns = 50'000'000;
  ASSERT_TRUE(lr_engine_create(&test_engine));
  lr_enter_engine();
  lr_clock_unload_pass();
  lr_enter_engine();
  EXPECT_EQ(returns_from_delay, 2);
  EXPECT_EQ(lr_clock_now_us(), 16666u);
}

std::atomic<bool> worker_done{false};
int worker_switches_seen = -1;

void engine_with_worker() {
  // Another thread's wait during a switch into the engine is a real sleep, never a switch.
  std::thread worker([] {
    lr_delay(1);
    worker_done = true;
  });
  worker.join();
  worker_switches_seen = returns_from_delay;
  for (;;) lr_switch_to_frontend();
}

TEST_F(EngineClock, OtherThreadsSleepForReal) {
  worker_done = false;
  ASSERT_TRUE(lr_engine_create(&engine_with_worker));
  lr_enter_engine();
  EXPECT_TRUE(worker_done);
  EXPECT_EQ(worker_switches_seen, 0);
}

// retro_run with a running engine: one picture and one audio batch per frame.
void running_engine() {
  lr_engine_state = ENGINE_READY;
  lr_switch_to_frontend();
  lr_engine_state = ENGINE_RUNNING;
  for (;;) lr_delay(1);
}

TEST(FrameLoop, AudioBatchesFollowTheSampleClock) {
  reset_core_state();
  fake_frontend front;
  front.install();
  ASSERT_TRUE(lr_engine_create(&running_engine));
  lr_enter_engine();
  lr_clock_end_startup();
  ASSERT_EQ(lr_engine_state, ENGINE_READY);
  for (int i = 0; i < 1000; ++i) retro_run();
  ASSERT_EQ(front.audio_batches.size(), 1000u);
  const unsigned first8[] = {735, 736, 736, 735, 736, 736, 736, 735};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(front.audio_batches[i], first8[i]) << "frame " << i + 1;
  uint64_t total = 0;
  for (unsigned n : front.audio_batches) total += n;
  EXPECT_EQ(total, 735735u);
  ASSERT_EQ(front.pictures.size(), 1000u);
  EXPECT_EQ(front.pictures[0].w, 640u);
  EXPECT_EQ(front.count(RETRO_ENVIRONMENT_SET_GEOMETRY), 1u);
  EXPECT_EQ(lr_run.frames_sent, 1000u);
  EXPECT_EQ(lr_engine_state, ENGINE_RUNNING);
  lr_engine_delete();
  reset_core_state();
}

TEST(FrameLoop, AudioBatchFormula) {
  for (uint64_t n = 1; n < 100000; n += 7) {
    const uint64_t expect = uint64_t(double(n) * 44100 / 59.94005994005994) -
                            uint64_t(double(n - 1) * 44100 / 59.94005994005994);
    ASSERT_EQ(lr_audio_batch_frames(n), expect) << n;
    ASSERT_TRUE(expect == 735 || expect == 736) << n;
  }
}

const char* finish_message = nullptr;

// Runs until the quit flag is raised (or at once with a message to keep), then finishes and parks.
void quitting_engine() {
  lr_engine_state = ENGINE_READY;
  lr_switch_to_frontend();
  lr_engine_state = ENGINE_RUNNING;
  if (finish_message) lr_set_message(finish_message);
  while (!finish_message && !quit_flag_get()) lr_delay(1);
  lr_engine_state = ENGINE_FINISHED;
  for (;;) lr_switch_to_frontend();
}

class RunEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_core_state();
    quit_flag_clear();
    front.install();
    ASSERT_TRUE(lr_engine_create(&quitting_engine));
    lr_enter_engine();
    lr_clock_end_startup();
  }
  void TearDown() override {
    reset_core_state();
    quit_flag_clear();
    finish_message = nullptr;
  }
  fake_frontend front;
};

TEST_F(RunEnd, UnloadRaisesTheQuitFlagAndDeletesTheFinishedEngine) {
  for (int i = 0; i < 5; ++i) retro_run();
  EXPECT_EQ(lr_engine_state, ENGINE_RUNNING);
  retro_unload_game();
  EXPECT_TRUE(quit_flag_get());
  EXPECT_FALSE(lr_engine_exists());
  EXPECT_EQ(lr_engine_state, ENGINE_STARTING);
  EXPECT_EQ(front.shutdowns, 0);
}

TEST_F(RunEnd, FinishedWithoutAMessageAsksForShutDownEveryFrame) {
  quit_flag_set();
  retro_run();
  retro_run();
  retro_run();
  EXPECT_EQ(lr_engine_state, ENGINE_FINISHED);
  EXPECT_EQ(front.shutdowns, 3);
  EXPECT_EQ(front.pictures.size(), 3u);
  retro_unload_game();
}

TEST_F(RunEnd, FinishedWithAKeptMessageTurnsTheErrorScreenOn) {
  finish_message = "ROM checksum mismatch";
  retro_run();  // the engine finishes in this frame
  EXPECT_TRUE(lr_run.error_screen);
  EXPECT_EQ(front.shutdowns, 0);
  front.clear_records();
  retro_run();
  retro_run();
  ASSERT_EQ(front.messages.size(), 1u);
  EXPECT_EQ(front.messages[0], "ROM checksum mismatch");
  retro_unload_game();
  EXPECT_FALSE(lr_run.error_screen);
}

}  // namespace
