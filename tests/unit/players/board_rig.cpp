/*
 * Runs the CPU scheduler on a millisecond counter that moves only when `move_clock` is called, so
 * emulated time does not depend on the host's speed. Each move runs the per-millisecond hook and
 * then raises the quit flag once the end set by `run_ms` is reached, which is how a run stops. The
 * counter, hook and end time are shared by the whole file, so two rigs alive at once would disturb
 * each other.
 */
#include "board_rig.h"

#include <atomic>

#include "machine/cpu.h"
#include "machine/machine_clock.h"
#include "machine/player_link.h"
#include "platform/sdl3.h"
#include "players/player_resets.h"
#include "ground/quit_flag.h"
#include "startup/layer_links.h"

namespace players_test {
namespace {

// Threads of the player read the clock, so it is atomic.
std::atomic<uint64_t> now_ms{0};
// The largest value means that no run is in progress, so moving the clock cannot raise the quit
// flag.
uint64_t quit_at = UINT64_MAX;
std::function<void()> ms_hook;

uint64_t read_clock() { return now_ms.load(); }
void move_clock(uint32_t ms) {
  now_ms += ms;
  if (ms_hook) ms_hook();
  if (now_ms.load() >= quit_at) quit_flag_set();
}

// An IRQ period of one microsecond: the scheduler then calls do_irq after every slice.
constexpr double every_slice_ms = 0.001;

}  // namespace

rig_game::rig_game() { short_name = "rig"; }

void rig_game::do_irq(unsigned int) {
  if (on_slice) on_slice(board_rig::cycle());
}

void rig_game::vblank() {
  if (on_vblank) on_vblank();
}

void rig_game::set_ldv1000_strobe(bool status_line, bool asserted) {
  strobes.push_back({board_rig::cycle(), status_line, asserted});
  if (on_strobe) on_strobe(status_line, asserted);
}

void rig_game::use_overlay(int width, int height) {
  // Frees the earlier surface first, so a test may change the size in mid-run without leaking it.
  if (overlays[0]) SDL_DestroySurface(overlays[0]);
  overlays[0] = width > 0 ? SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ABGR8888) : nullptr;
  overlay_count = 1;
  active_overlay = 0;
}

board_rig::board_rig(uint32_t hz_, uint32_t slice_cycles_, uint64_t start_ms) : hz(hz_), slice_cycles(slice_cycles_) {
  cpu_reset_globals();
  // Slices per millisecond: 4,000,000 / 1000 / 40 = 100, and 2,000,000 / 1000 / 20 = 100 as well.
  cpu_change_interleave(hz / 1000 / slice_cycles);
  quit_flag_clear();
  now_ms = start_ms;
  quit_at = UINT64_MAX;
  ms_hook = nullptr;
  machine_clock::use({read_clock, move_clock});
  players::module_reset();
  player_link::install_interpreters(players::reset_for_cpu_init);
  active_game = &game;
  cpu_record record{};
  record.type = cpu::type::Z80;
  record.hz = hz;
  record.irq_period[0] = every_slice_ms;
  add_cpu(&record, &cpu);
  cpu_init();
}

board_rig::~board_rig() {
  cpu_reset_globals();
  cpu_change_interleave(1);
  machine_clock::use_engine_clock();
  ms_hook = nullptr;
  install_layer_links();
  players::module_reset();
  active_game = nullptr;
  quit_flag_clear();
}

void board_rig::run_ms(uint64_t ms) {
  // An absolute time: a 2 ms run begun at 1000 ends when the clock reaches 1002.
  quit_at = now_ms.load() + ms;
  cpu_execute();
  quit_at = UINT64_MAX;
  quit_flag_clear();
}

uint64_t board_rig::cycle() { return cpu_get_total_cycles(0); }
uint64_t board_rig::clock_ms() { return now_ms.load(); }
std::function<void()>& board_rig::after_each_ms() { return ms_hook; }

}  // namespace players_test
