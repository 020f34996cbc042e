#include "ldp/vldp_settled.h"

#include <atomic>
#include <chrono>

#include "ldp/vldp.h"
#include "ldp/vldp_mailbox.h"
#include "ground/log.h"
#include "ground/wall_clock.h"

namespace vldp_settled {
namespace {

// One word, so that the host reads what the thread said whole: the kind in the top two bits, the
// post count in the next 30 (compared in those bits only), the due time in the low 32.
enum : uint64_t { at_work = 0, for_command = 1, for_clock = 2, at_long_work = 3 };
constexpr uint32_t posts_mask = 0x3FFFFFFFu;

// The host's wait looks at the thread again on its news, and at least every millisecond; on more
// than one core it first spins briefly, as the thread often answers within that.
constexpr std::chrono::milliseconds wait_step{1};
constexpr std::chrono::microseconds wait_spin{40};

std::atomic<uint64_t> said{0};
std::atomic<bool> behind_logged{false};

uint64_t word(uint64_t kind, uint32_t posts, uint32_t due) {
  return kind << 62 | uint64_t(posts & posts_mask) << 32 | due;
}

void say(uint64_t w) {
  said.store(w, std::memory_order_release);
  vldp_mailbox::announce();
}

}  // namespace

void until_command(uint32_t posts) { say(word(for_command, posts, 0)); }
void until_clock(uint32_t posts, uint32_t due) { say(word(for_clock, posts, due)); }
void long_work() { say(word(at_long_work, 0, 0)); }
void working() { said.store(word(at_work, 0, 0), std::memory_order_release); }

bool at(uint32_t timer) {
  const uint64_t w = said.load(std::memory_order_acquire);
  const uint64_t kind = w >> 62;
  if (kind == at_long_work) return true;
  if (kind == at_work) return false;
  // A command posted since is one the thread has not dealt with.
  if ((uint32_t(w >> 32) & posts_mask) != (vldp_mailbox::posted_count() & posts_mask)) return false;
  return kind == for_command || static_cast<int32_t>(timer - uint32_t(w)) < 0;
}

bool wait(const vldp_host_info& host, uint64_t limit_ns) {
  const uint64_t start = wall_clock::now_ns();
  for (;;) {
    const uint32_t news = vldp_mailbox::news_count();
    if (at(host.timer_ms.load())) return true;
    if (wall_clock::now_ns() - start >= limit_ns) break;
    vldp_mailbox::wait_for_news(news, wait_step, wait_spin);
  }
  if (!behind_logged.exchange(true))
    LOGW("VLDP: the decoder thread has not kept up for %llu ms; the disc goes on as far as it got, late",
         (unsigned long long)(limit_ns / 1'000'000u));
  return false;
}

void reset() {
  said.store(word(at_work, 0, 0));
  behind_logged.store(false);
}

}  // namespace vldp_settled
