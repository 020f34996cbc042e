// The player clock's wake-up of the "vldp" thread: a host that moves its clock past the due time
// the thread waits for wakes it at once, and neither a wake nor a command that comes before the
// wait is lost.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ldp/vldp.h"
#include "ldp/vldp_mailbox.h"
#include "ldp/vldp_pacing.h"

namespace {

struct clock_move_case {
  uint32_t next_due, timer;
  bool wakes;
};

TEST(VldpClockWake, OnlyAClockAtOrPastTheDueTimeWakesTheThread) {
  const uint32_t saved_due = vldp_next_due.load();
  const clock_move_case cases[] = {
      {100, 99, false},  {100, 100, true}, {100, 5000, true},
      {0, 100, false},                    // nothing due: the thread is not waiting for a picture
      {0xFFFFFFF0u, 5, true},             // the clock wrapped past the due time
      {5, 0xFFFFFFF0u, false},            // a due time just after the wrap is still ahead
  };
  for (const clock_move_case& c : cases) {
    vldp_next_due = c.next_due;
    const uint32_t before = vldp_mailbox::clock_wakes();
    vldp_clock_moved(c.timer);
    EXPECT_EQ(vldp_mailbox::clock_wakes() != before, c.wakes) << c.next_due << " at " << c.timer;
  }
  vldp_next_due = saved_due;
}

// A generous bound: the wait would otherwise last its whole minute.
constexpr auto prompt = std::chrono::seconds(20);

TEST(VldpClockWake, AWaitEndsAtTheWakeNotAtItsTimeout) {
  const uint32_t seen = vldp_mailbox::clock_wakes();
  const auto start = std::chrono::steady_clock::now();
  std::thread waiter([seen] { vldp_mailbox::wait_for_clock(seen, 60000); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  vldp_mailbox::wake_for_clock();
  waiter.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, prompt);
}

TEST(VldpClockWake, AWakeBeforeTheWaitIsNotLost) {
  const uint32_t seen = vldp_mailbox::clock_wakes();
  vldp_mailbox::wake_for_clock();  // between the thread's look at the clock and its wait
  const auto start = std::chrono::steady_clock::now();
  vldp_mailbox::wait_for_clock(seen, 60000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, prompt);
}

// The thread looks at the mailbox, finds nothing, and then sleeps: a command posted in between
// must end the sleep at once, not after its whole period.
TEST(VldpClockWake, ACommandPostedBeforeTheWaitEndsIt) {
  const uint8_t accepted = vldp_mailbox::last_seen();
  vldp_mailbox::post(VLDP_CMD_PAUSE, 0, nullptr, nullptr);
  const auto start = std::chrono::steady_clock::now();
  vldp_mailbox::wait_for_clock(vldp_mailbox::clock_wakes(), 10000);
  vldp_mailbox::wait(10000, accepted);
  const auto waited = std::chrono::steady_clock::now() - start;
  // Taken, as the thread would take it: no later test finds it pending.
  vldp_mailbox::acknowledge(vldp_mailbox::command_byte());
  EXPECT_LT(waited, std::chrono::seconds(5));
}

}  // namespace
