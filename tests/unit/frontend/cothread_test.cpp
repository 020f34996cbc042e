#include "platform/cothread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

cothread_t main_co = nullptr;
cothread_t worker_co = nullptr;
std::vector<int> trace;

// Uses the stack and floating point across switches so that lost registers would show. It owns
// nothing on the heap: a deleted cothread is never unwound.
void counting_entry() {
  double acc = 0.5;
  char text[64] = {};
  for (int i = 0;; ++i) {
    acc = std::sqrt(acc * acc + 1.0);
    text[i % 63] = char('a' + i % 26);
    trace.push_back(i + int(acc * 0.0) + (text[63] != 0));
    co_switch(main_co);
  }
}

TEST(Cothread, BlockSizeAddsTheSaveAreaAndRoundsDown) {
  EXPECT_EQ(co_block_size(2097152), 2097664u);
  EXPECT_EQ(co_block_size(100), 608u);
}

TEST(Cothread, ActiveIsStableAndSwitchesAlternate) {
  main_co = co_active();
  EXPECT_EQ(co_active(), main_co);
  trace.clear();
  worker_co = co_create(256 * 1024, &counting_entry);
  ASSERT_NE(worker_co, nullptr);
  double local = 3.25;
  for (int round = 0; round < 100; ++round) {
    co_switch(worker_co);
    EXPECT_EQ(co_active(), main_co);
    EXPECT_EQ(local, 3.25);
  }
  ASSERT_EQ(trace.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(trace[i], i);
  co_delete(worker_co);
}

TEST(Cothread, ManyCreateDeleteCyclesReuseTheHeap) {
  main_co = co_active();
  for (int cycle = 0; cycle < 50; ++cycle) {
    trace.clear();
    worker_co = co_create(2 * 1024 * 1024, &counting_entry);
    ASSERT_NE(worker_co, nullptr);
    co_switch(worker_co);
    co_switch(worker_co);
    EXPECT_EQ(trace.size(), 2u);
    co_delete(worker_co);
  }
}

// Recurses far past any stack, using every frame, as a runaway routine in the engine would.
volatile int depth_limit = 1 << 30;
int deeper(int n) {
  volatile char frame[512];
  frame[n % 512] = char(n);
  return n < depth_limit ? deeper(n + 1) + frame[0] : 0;
}
void overflowing_entry() { deeper(0); }

void touching_below_entry() {
  // The byte just below the block: where an overflow goes once it has run through the save area.
  volatile char* below = reinterpret_cast<volatile char*>(co_active()) - 1;
  *below = 1;
  co_switch(main_co);
}

TEST(CothreadDeathTest, AStackOverflowFaultsAtTheGuardPage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        main_co = co_active();
        co_switch(co_create(64 * 1024, &touching_below_entry));
        std::fputs("wrote below the block\n", stderr);
      },
      "");
  EXPECT_DEATH(
      {
        main_co = co_active();
        co_switch(co_create(64 * 1024, &overflowing_entry));
      },
      "");
}

}  // namespace
