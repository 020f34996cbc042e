// What the host makes of the decoder thread's word on its next move: the thread has caught up
// with the host's present only while no command was posted since it spoke, and, when it waits for
// the clock, only while the clock has not reached its due time.
#include <gtest/gtest.h>

#include "ldp/vldp_mailbox.h"
#include "ldp/vldp_settled.h"

namespace {

TEST(VldpSettled, CaughtUpUntilTheClockReachesTheDueTimeOrACommandIsPosted) {
  vldp_settled::reset();
  const uint32_t posts = vldp_mailbox::posted_count();
  EXPECT_FALSE(vldp_settled::at(0)) << "a thread that has said nothing is at work";

  struct clock_case {
    uint32_t due, timer;
    bool caught_up;
  };
  const clock_case cases[] = {
      {100, 99, true},  {100, 100, false}, {100, 5000, false},
      {5, 0xFFFFFFF0u, true},   // a due time just after the clock wraps is still ahead
      {0xFFFFFFF0u, 5, false},  // the clock wrapped past the due time
  };
  for (const clock_case& c : cases) {
    vldp_settled::until_clock(posts, c.due);
    EXPECT_EQ(vldp_settled::at(c.timer), c.caught_up) << c.due << " at " << c.timer;
  }

  vldp_settled::until_command(posts);
  EXPECT_TRUE(vldp_settled::at(123456)) << "waiting for a command, the clock does not matter";
  vldp_settled::until_command(posts - 1);
  EXPECT_FALSE(vldp_settled::at(0)) << "a command was posted after the thread last looked";

  vldp_settled::long_work();
  EXPECT_TRUE(vldp_settled::at(0)) << "long work is not waited for";
  vldp_settled::working();
  EXPECT_FALSE(vldp_settled::at(0));
  vldp_settled::reset();
}

}  // namespace
