/*
 * Plays the host's part for the player thread. The callbacks that the constructor puts in info are
 * plain functions without a context argument, so their records and holds are static and shared
 * between the player thread and the test. A picture's code goes from prepare through last_prepared
 * to display, which appends it to the shown list. pace sets info.timer_ms, waits until the thread
 * echoes that time, and only then reads the list.
 */
#include "fake_vldp_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ldp/vldp_host_callbacks.h"
#include "ldp/vldp_mailbox.h"
#include "ground/wall_clock.h"
#include "support/frame_code.h"
#include "support/paths.h"

namespace ldp_test {

std::atomic<uint32_t> fake_host::ticks{0};
std::atomic<uint32_t> fake_host::ticks_step{0};
std::atomic<bool> fake_host::ticks_only_when_acked{false};
std::atomic<int> fake_host::last_prepared{-1};
std::atomic<int> fake_host::last_shown{-1};
std::atomic<int> fake_host::shown_count{0};
std::atomic<int> fake_host::blank_count{0};
std::atomic<int> fake_host::width{0};
std::atomic<int> fake_host::height{0};
std::atomic<bool> fake_host::hold_blank{false};
std::atomic<bool> fake_host::hold_progress{false};
std::atomic<bool> fake_host::hold_busy_blank{false};
std::atomic<bool> fake_host::hold_prepare{false};
std::atomic<int> fake_host::held{0};
std::mutex fake_host::shown_lock;
std::vector<int> fake_host::shown;

namespace {
// A caught call adds one to held before it starts polling, so a test can wait for held to rise,
// act, and then clear the flag.
void wait_while(const std::atomic<bool>& hold) {
  if (!hold) return;
  ++fake_host::held;
  while (hold) std::this_thread::sleep_for(std::chrono::microseconds(100));
}
// Only the first plane is read, using the size that dimensions stored, so the size must be
// reported before a picture is prepared.
int prepare(uint8_t* y, uint8_t*, uint8_t*, int y_pitch, int, int) {
  wait_while(fake_host::hold_prepare);
  fake_host::last_prepared = test_media::read_frame_code(y, fake_host::width, fake_host::height, y_pitch);
  return 1;
}
int display() {
  const int code = fake_host::last_prepared.load();
  fake_host::last_shown = code;
  {
    std::lock_guard<std::mutex> hold(fake_host::shown_lock);
    fake_host::shown.push_back(code);
  }
  ++fake_host::shown_count;
  return 0;
}
void dimensions(int w, int h) {
  fake_host::width = w;
  fake_host::height = h;
}
void blank() {
  ++fake_host::blank_count;
  wait_while(fake_host::hold_blank);
  const vldp_player_info* player = vldp_running_player();
  if (player && player->status.load() == VLDP_STAT_BUSY) wait_while(fake_host::hold_busy_blank);
}
void progress(double) { wait_while(fake_host::hold_progress); }
uint64_t wall_ns() {
  // While the command byte differs from the last one seen, ticks is read without advancing.
  // Otherwise fetch_add returns the old value: ticks 5 with step 10 reads 5 ms, then 15 ms.
  if (fake_host::ticks_only_when_acked && vldp_mailbox::command_byte() != vldp_mailbox::last_seen())
    return uint64_t(fake_host::ticks.load()) * 1'000'000u;
  return uint64_t(fake_host::ticks.fetch_add(fake_host::ticks_step.load())) * 1'000'000u;
}
}  // namespace

fake_host::fake_host() {
  info.prepare_frame = prepare;
  info.display_frame = display;
  info.report_mpeg_dimensions = dimensions;
  info.render_blank_frame = blank;
  info.report_parse_progress = progress;
  // The back end's own: the core's wall clock, which is this host's.
  info.get_ticks = ldp_vldp_get_ticks;
  info.host_name = "test";
  // The records and holds are static and outlive each host, so leftovers of an earlier test are
  // cleared before wall_ns becomes the clock.
  reset_records();
  ticks = 0;
  ticks_step = 0;
  ticks_only_when_acked = false;
  hold_blank = false;
  hold_progress = false;
  hold_busy_blank = false;
  hold_prepare = false;
  held = 0;
  wall_clock::use(wall_ns);
}

fake_host::~fake_host() { wall_clock::use(nullptr); }

void fake_host::reset_records() {
  last_prepared = -1;
  last_shown = -1;
  shown_count = 0;
  blank_count = 0;
  std::lock_guard<std::mutex> hold(shown_lock);
  shown.clear();
}

std::vector<std::pair<int, uint32_t>> fake_host::play_paced(vldp_player_info* player, uint32_t max_ms) {
  reset_records();
  info.timer_ms = 0;
  if (player->play(0) != 1) return {};
  return pace(player, 0, max_ms);
}

std::vector<std::pair<int, uint32_t>> fake_host::pace(vldp_player_info* player, uint32_t from_ms, uint32_t max_ms,
                                                      uint32_t at_ms, void (*at)(vldp_player_info*)) {
  std::vector<std::pair<int, uint32_t>> shown_at;
  // Real time, not the faked clock, limits the waits for the thread; the 60 seconds cover the
  // whole call, not each step.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  size_t seen = shown_codes().size();
  bool fired = false;
  for (uint32_t ms = from_ms; ms < max_ms && player->status.load() == VLDP_STAT_PLAYING;) {
    info.timer_ms = ms;
    while (vldp_wait_timer.load() != ms && player->status.load() == VLDP_STAT_PLAYING &&
           std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    const std::vector<int> codes = shown_codes();
    for (; seen < codes.size(); ++seen) shown_at.push_back({codes[seen], ms});
    if (ms >= at_ms && at && !fired) {
      fired = true;
      at(player);
    }
    // Nothing can happen before the picture the thread waits for falls due: go straight there.
    const uint32_t due = vldp_next_due.load();
    // The signed difference makes a due time already past negative, so the clock still moves on:
    // at 100, due 133 jumps to 133, while due 90 or 101 gives 101.
    uint32_t next = int32_t(due - ms) > 1 ? due : ms + 1;
    // A jump may not pass at_ms: from 100 with 133 due and at_ms 120, the clock stops at 120
    // first.
    if (at && !fired && int32_t(next - at_ms) > 0 && int32_t(at_ms - ms) > 0) next = at_ms;
    ms = next;
  }
  const std::vector<int> codes = shown_codes();
  // Pictures found only after the loop are stamped max_ms, even if playing stopped earlier.
  for (; seen < codes.size(); ++seen) shown_at.push_back({codes[seen], max_ms});
  return shown_at;
}

std::vector<int> fake_host::shown_codes() {
  std::lock_guard<std::mutex> hold(shown_lock);
  return shown;
}

std::string own_scratch_dir() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  return test_paths::scratch_dir(std::string("ldp_") + test->test_suite_name() + "_" + test->name());
}

}  // namespace ldp_test
