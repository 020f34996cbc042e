#include "ldp/vldp_mailbox.h"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "ground/wall_clock.h"

namespace vldp_mailbox {
namespace {
std::mutex box_lock;
std::condition_variable box_wake;
command_args stored_args;
std::atomic<uint8_t> byte{0};
std::atomic<uint8_t> accepted{0};
std::atomic<uint32_t> acks{0};
std::atomic<uint32_t> posts{0};
std::atomic<bool> quitting{false};
std::atomic<uint32_t> wakes{0};

std::mutex news_lock;
std::condition_variable news_wake;
std::atomic<uint32_t> news{0};
// Hosts asleep in wait_for_news: the thread takes the lock and notifies only when there are any.
std::atomic<uint32_t> news_waiters{0};

// Asked of the system at most once a second per thread: the answer is a system call, and the waits
// that need it come with every picture; a thread moved to other cores is seen within the second.
bool more_than_one_core(uint64_t now_ns) {
  constexpr uint64_t second_ns = 1'000'000'000u;
  thread_local bool answer = false;
  thread_local std::optional<uint64_t> asked_ns;
  if (!asked_ns || now_ns - *asked_ns >= second_ns) {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    answer = sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 1;
    asked_ns = now_ns;
  }
  return answer;
}

// True when `done` came true within the spin. The spin also ends after a bounded number of rounds,
// so that a clock a test holds still cannot keep it going.
template <class Done>
bool spin_for(std::chrono::microseconds spin, Done done) {
  if (spin.count() <= 0) return false;
  const uint64_t now = wall_clock::now_ns();
  if (!more_than_one_core(now)) return false;
  const uint64_t end = now + uint64_t(std::chrono::nanoseconds(spin).count());
  // A round of 64 pauses takes about a quarter of a microsecond or more.
  const int64_t rounds = spin.count() * 4;
  for (int64_t round = 0; round < rounds && wall_clock::now_ns() < end; ++round) {
    for (int i = 0; i < 64; ++i) {
      if (done()) return true;
      __builtin_ia32_pause();
    }
  }
  return done();
}
}  // namespace

void post(uint8_t code, uint32_t posted_at, void (*fill)(command_args&, const void*), const void* data) {
  {
    std::lock_guard<std::mutex> hold(box_lock);
    stored_args.posted_at = posted_at;
    if (fill) fill(stored_args, data);
    const uint8_t old = byte.load(std::memory_order_relaxed);
    byte.store(static_cast<uint8_t>((code & 0xF0) | ((old + 1) & 0x0F)), std::memory_order_release);
    posts.fetch_add(1, std::memory_order_release);
  }
  box_wake.notify_all();
}

uint32_t ack_count() { return acks.load(std::memory_order_acquire); }
uint8_t command_byte() { return byte.load(std::memory_order_acquire); }
uint32_t posted_count() { return posts.load(std::memory_order_acquire); }

bool pending() { return byte.load(std::memory_order_acquire) != accepted.load(std::memory_order_relaxed); }
uint8_t pending_byte() { return byte.load(std::memory_order_acquire); }

taken_command take() {
  std::lock_guard<std::mutex> hold(box_lock);
  taken_command taken;
  taken.byte = byte.load(std::memory_order_acquire);
  taken.args = stored_args;
  return taken;
}

void acknowledge(uint8_t accepted_byte) {
  accepted.store(accepted_byte, std::memory_order_relaxed);
  acks.fetch_add(1, std::memory_order_release);
  announce();
}

uint8_t last_seen() { return accepted.load(std::memory_order_relaxed); }

void wait(uint32_t ms, uint8_t seen) {
  std::unique_lock<std::mutex> hold(box_lock);
  box_wake.wait_for(hold, std::chrono::milliseconds(ms), [seen] {
    return quitting.load(std::memory_order_acquire) || byte.load(std::memory_order_acquire) != seen;
  });
}

uint32_t clock_wakes() { return wakes.load(); }

void wake_for_clock() {
  {
    std::lock_guard<std::mutex> hold(box_lock);
    wakes.fetch_add(1);
  }
  box_wake.notify_all();
}

void wait_for_clock(uint32_t seen_wakes, uint32_t ms, std::chrono::microseconds spin) {
  // Any pending command ends the wait, also one posted before it began: the pacing takes or leaves
  // for every command it finds.
  const uint8_t seen = accepted.load(std::memory_order_relaxed);
  const auto moved = [seen, seen_wakes] {
    return quitting.load(std::memory_order_acquire) || byte.load(std::memory_order_acquire) != seen ||
           wakes.load() != seen_wakes;
  };
  if (spin_for(spin, moved)) return;
  std::unique_lock<std::mutex> hold(box_lock);
  box_wake.wait_for(hold, std::chrono::milliseconds(ms), moved);
}

uint32_t news_count() { return news.load(); }

void announce() {
  // Both sequentially consistent: either this sees the waiter, or the waiter (which counts itself
  // before it looks) sees the new count.
  news.fetch_add(1);
  if (news_waiters.load() == 0) return;
  { const std::lock_guard<std::mutex> hold(news_lock); }
  news_wake.notify_all();
}

void wait_for_news(uint32_t seen_news, std::chrono::microseconds timeout, std::chrono::microseconds spin) {
  const auto moved = [seen_news] { return news.load() != seen_news; };
  if (spin_for(spin, moved)) return;
  news_waiters.fetch_add(1);
  {
    std::unique_lock<std::mutex> hold(news_lock);
    news_wake.wait_for(hold, timeout, moved);
  }
  news_waiters.fetch_sub(1);
}

void request_quit() {
  {
    std::lock_guard<std::mutex> hold(box_lock);
    quitting.store(true, std::memory_order_release);
  }
  box_wake.notify_all();
}
bool quit_requested() { return quitting.load(std::memory_order_acquire); }
void reset_quit_request() { quitting.store(false, std::memory_order_release); }

}  // namespace vldp_mailbox
