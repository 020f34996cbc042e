// The command handshake with the "vldp" thread, driven through a wall clock the test controls:
// acknowledgements, refusals, the 7500 ms time-outs and shut-down from every state.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/log_capture.h"
#include "fake_vldp_host.h"
#include "ldp/vldp.h"
#include "ldp/vldp_mailbox.h"
#include "platform/thread_start.h"
#include "support/media_cache.h"
#include "support/paths.h"

namespace {
using ldp_test::fake_host;

// How far the test's wall clock moves at each reading while a time-out is meant to run out: far
// enough that 7500 ms pass in a few dozen readings, each a short real wait for the thread's news.
constexpr uint32_t wall_step_ms = 100;

class VldpProtocol : public ::testing::Test {
 protected:
  void SetUp() override {
    vldp_reset();
    player = vldp_init(&host.info);
    ASSERT_NE(player, nullptr);
  }
  void TearDown() override {
    fake_host::ticks_step = 0;
    player->shutdown();
    vldp_reset();
  }
  bool logged(const std::string& text) {
    return capture.wait_for_message([&](const std::string& message) { return message == text; });
  }
  test_log::log_capture capture;
  fake_host host;
  vldp_player_info* player = nullptr;
};

TEST_F(VldpProtocol, TwoPausesAreTwoCommandsAndTwoAcks) {
  const uint32_t acks = vldp_mailbox::ack_count();
  const uint8_t before = vldp_mailbox::command_byte();
  EXPECT_EQ(player->pause(), 1);
  const uint8_t first = vldp_mailbox::command_byte();
  EXPECT_EQ(player->pause(), 1);
  const uint8_t second = vldp_mailbox::command_byte();
  EXPECT_NE(first, second);
  EXPECT_EQ(first & 0xF0, VLDP_CMD_PAUSE);
  EXPECT_EQ(first & 0x0F, (before + 1) & 0x0F);
  EXPECT_EQ(vldp_mailbox::ack_count(), acks + 2);
  EXPECT_EQ(player->status.load(), VLDP_STAT_ERROR);
}

TEST_F(VldpProtocol, NoOpAndSkipWhileNotPlayingPostNothing) {
  const uint8_t before = vldp_mailbox::command_byte();
  EXPECT_EQ(player->no_op(), 0);
  EXPECT_EQ(player->skip(10), 0);
  EXPECT_EQ(vldp_mailbox::command_byte(), before);
}

TEST_F(VldpProtocol, IdleRefusalWarnsAndTheSendTimesOutAfter7500ms) {
  fake_host::ticks = 1000;
  fake_host::ticks_step = wall_step_ms;
  testing::internal::CaptureStderr();
  EXPECT_EQ(player->step_forward(), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "VLDP error!  Timed out waiting for internal thread to accept command!\n");
  // Each reading of the wall clock moved it one step: the wait gave up once 7500 ms had passed,
  // within a few readings (the send also reads it as it waits for the thread to catch up), and not
  // before.
  EXPECT_GE(fake_host::ticks.load(), 1000u + 7500u);
  EXPECT_LT(fake_host::ticks.load(), 1000u + 7500u + 8 * wall_step_ms);
  EXPECT_TRUE(logged("VLDP WARNING : Idle handler received command which it is ignoring"));
  // The next command replaces the refused one and is accepted.
  fake_host::ticks_step = 0;
  EXPECT_EQ(player->pause(), 1);
}

TEST_F(VldpProtocol, UnlockAndSpeedChangeAreRefusedInTheIdleLoop) {
  fake_host::ticks_step = wall_step_ms;
  testing::internal::CaptureStderr();
  EXPECT_EQ(player->unlock(0), 0);
  EXPECT_EQ(player->speedchange(1, 0), 0);
  testing::internal::GetCapturedStderr();
}

TEST_F(VldpProtocol, ShutdownEndsTheLockState) {
  ASSERT_EQ(player->lock(0), 1);
  fake_host::ticks_step = wall_step_ms;
  testing::internal::CaptureStderr();
  EXPECT_EQ(player->play(0), 0);  // refused while locked
  testing::internal::GetCapturedStderr();
  fake_host::ticks_step = 0;
  player->shutdown();  // returns: the lock does not hold shut-down
  EXPECT_EQ(player->pause(), 0);
}

TEST_F(VldpProtocol, LockAndUnlock) {
  EXPECT_EQ(player->lock(0), 1);
  EXPECT_EQ(player->unlock(0), 1);
  EXPECT_EQ(player->pause(), 1);
}

TEST_F(VldpProtocol, OperationsAfterShutdownReturnZero) {
  player->shutdown();
  EXPECT_EQ(player->pause(), 0);
  EXPECT_EQ(player->open("x.m2v"), 0);
  EXPECT_EQ(player->search(1, 0), 0);
  EXPECT_EQ(player->play(0), 0);
}

TEST_F(VldpProtocol, OpenOfNullFileIsRefused) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(player->open(nullptr), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "VLDP ERROR : can't open file (null)\n");
}

TEST_F(VldpProtocol, SearchStillWaitingForItsDelayAnswersBusy) {
  std::string error;
  auto disc = test_media::disc_in_cache(test_media::silent_disc("vldpproto", 176, 144, {{0, 24}}), error);
  ASSERT_TRUE(disc) << error;
  vldp_set_cache_dir(ldp_test::own_scratch_dir().c_str());
  ASSERT_EQ(player->open_and_block(disc->video_files[0].c_str()), 1);
  host.info.timer_ms = 0;
  // The player clock stands still, so a search that must take 100000 ms never finishes.
  fake_host::ticks_step = wall_step_ms;
  fake_host::ticks_only_when_acked = true;
  EXPECT_EQ(player->search_and_block(5, 100000), 2);
  fake_host::ticks_step = 0;
  fake_host::ticks_only_when_acked = false;
  host.info.timer_ms = 100001;
  for (int i = 0; i < 2000 && player->status.load() != VLDP_STAT_PAUSED; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(player->status.load(), VLDP_STAT_PAUSED);
  EXPECT_EQ(fake_host::last_shown.load(), 5);
}

TEST_F(VldpProtocol, ALateAcknowledgementIsNotTakenForTheNextCommand) {
  // Hold the thread in its idle loop's blank picture so that a PAUSE is not accepted in time.
  fake_host::hold_blank = true;
  for (int i = 0; i < 2000 && fake_host::held.load() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GT(fake_host::held.load(), 0);
  fake_host::ticks_step = wall_step_ms;
  testing::internal::CaptureStderr();
  EXPECT_EQ(player->pause(), 0);
  // Freed, the thread accepts the PAUSE late. A STEPFORWARD, which the idle loop refuses, must
  // then still time out rather than take that acknowledgement for its own.
  const uint32_t acks = vldp_mailbox::ack_count();
  fake_host::hold_blank = false;
  for (int i = 0; i < 2000 && vldp_mailbox::ack_count() == acks; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_NE(vldp_mailbox::ack_count(), acks);
  EXPECT_EQ(player->step_forward(), 0);
  testing::internal::GetCapturedStderr();
}

TEST_F(VldpProtocol, ShutdownDuringAnIndexBuildEndsItAndLeavesNoIndex) {
  std::string error;
  auto disc = test_media::disc_in_cache(test_media::silent_disc("vldpproto", 176, 144, {{0, 24}}), error);
  ASSERT_TRUE(disc) << error;
  const std::string cache = ldp_test::own_scratch_dir();
  vldp_set_cache_dir(cache.c_str());
  fake_host::hold_progress = true;
  ASSERT_EQ(player->open(disc->video_files[0].c_str()), 1);
  // The build's first progress report holds the thread inside the build.
  for (int i = 0; i < 2000 && fake_host::held.load() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GT(fake_host::held.load(), 0);
  std::thread stopper([this] { player->shutdown(); });
  while (!vldp_mailbox::quit_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  fake_host::hold_progress = false;
  stopper.join();
  EXPECT_EQ(player->pause(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(cache));
}

TEST_F(VldpProtocol, ThreadIsNamedVldp) {
  // The thread names itself as it starts; find it among the process's threads. A loaded machine
  // may take a while to give the new thread its first turn.
  bool found = false;
  for (int attempt = 0; attempt < 10000 && !found; ++attempt) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
      std::ifstream comm(entry.path() / "comm");
      std::string name;
      std::getline(comm, name);
      if (name == "vldp") found = true;
    }
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(found);
}

// A run's published figures do not reach the next run.
TEST(VldpReset, ForgetsWhatTheLastRunPublished) {
  vldp_reset();
  fake_host host;
  vldp_player_info* player = vldp_init(&host.info);
  ASSERT_NE(player, nullptr);
  player->shutdown();
  player->current_frame = 27;
  player->width = 720;
  player->fpks = 29970;
  vldp_reset();
  EXPECT_EQ(player->current_frame.load(), 0u);
  EXPECT_EQ(player->width.load(), 0u);
  EXPECT_EQ(player->fpks.load(), 0u);
  EXPECT_EQ(player->status.load(), VLDP_STAT_ERROR);
}

std::atomic<int> decoder_thread_starts{0};
void count_decoder_start(int role) {
  if (role == decoder_thread_role) ++decoder_thread_starts;
}

// The thread runs the installed thread-start hook first, as the decoder thread.
TEST(VldpThreadStart, TheDecoderThreadRunsTheThreadStartHook) {
  vldp_reset();
  decoder_thread_starts = 0;
  install_thread_start_hook(count_decoder_start);
  fake_host host;
  vldp_player_info* player = vldp_init(&host.info);
  ASSERT_NE(player, nullptr);
  player->shutdown();
  vldp_reset();
  install_thread_start_hook(nullptr);
  EXPECT_EQ(decoder_thread_starts.load(), 1);
}

}  // namespace
