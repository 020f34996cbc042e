// The core's one wall clock: a clock a test installs is what every reading gives, in nanoseconds
// and in wrapping milliseconds, until the system's clock is put back.
#include <gtest/gtest.h>

#include "ground/wall_clock.h"

namespace {

uint64_t fake_ns = 0;
uint64_t fake_clock() { return fake_ns; }

TEST(WallClock, AnInstalledClockIsReadUntilTheSystemsIsPutBack) {
  wall_clock::use(fake_clock);
  struct {
    uint64_t ns;
    uint32_t ms;
  } const cases[] = {
      {0, 0},
      {1'999'999, 1},
      {7'500'000'000u, 7500},
      // The milliseconds are a 32-bit tick count: they wrap, and differences across the wrap hold.
      {(uint64_t(1) << 32) * 1'000'000u + 5'000'000u, 5},
  };
  for (const auto& c : cases) {
    fake_ns = c.ns;
    EXPECT_EQ(wall_clock::now_ns(), c.ns);
    EXPECT_EQ(wall_clock::now_ms(), c.ms) << c.ns;
  }
  fake_ns = (uint64_t(1) << 32) * 1'000'000u - 3'000'000u;
  const uint32_t before_wrap = wall_clock::now_ms();
  fake_ns += 10'000'000u;
  EXPECT_EQ(wall_clock::now_ms() - before_wrap, 10u);

  wall_clock::use(nullptr);
  const uint64_t first = wall_clock::now_ns();
  EXPECT_NE(first, fake_ns);
  EXPECT_GE(wall_clock::now_ns(), first);
}

}  // namespace
