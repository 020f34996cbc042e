// A board around a player interpreter: CPU 0 is a scripted core at a fixed clock, run by the real
// CPU scheduler against a clock the test drives, and the board's program runs at the end of every
// execution slice, where it writes to and reads from the interpreter. This is the one place that
// knows how the scheduler is made to run a scripted core.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "machine/game.h"
#include "support/idle_cpu.h"

namespace players_test {

class rig_game : public game {
 public:
  rig_game();

  // The board's program, called with CPU 0's cycle count at the end of every slice.
  std::function<void(uint64_t cycle)> on_slice;
  // Called at every vertical blank of the player (boards with an LD-V1000 report it there).
  std::function<void()> on_vblank;

  struct strobe_edge {
    uint64_t cycle;
    bool status_line;
    bool asserted;
  };
  std::vector<strobe_edge> strobes;
  std::function<void(bool status_line, bool asserted)> on_strobe;

  int blits = 0;

  void do_irq(unsigned int line) override;
  void vblank() override;
  void set_ldv1000_strobe(bool status_line, bool asserted) override;
  void repaint() override { ++blits; }

  void set_game_type(Uint8 type) { game_type = type; }
  void set_disc_fpks(Uint32 fpks) { disc_fpks = fpks; }
  // Gives the game one 32-bit overlay surface of that size (none with 0).
  void use_overlay(int width, int height);
};

class board_rig {
 public:
  // CPU 0 at `hz`, its milliseconds cut into slices of `slice_cycles`; the clock starts at
  // `start_ms`. Installs the interpreters' reset as the scheduler's hook and runs cpu_init, which
  // resets the interpreters at this clock.
  explicit board_rig(uint32_t hz = 4000000, uint32_t slice_cycles = 40, uint64_t start_ms = 1000);
  ~board_rig();
  board_rig(const board_rig&) = delete;
  board_rig& operator=(const board_rig&) = delete;

  // Runs the board `ms` emulated milliseconds. Every run starts CPU 0's count from 0 again.
  void run_ms(uint64_t ms);
  // CPU 0's cycle count.
  static uint64_t cycle();
  static uint64_t clock_ms();
  // Runs after the clock has moved on by each millisecond (a test may wait for threads here).
  static std::function<void()>& after_each_ms();

  rig_game game;
  // Runs exactly the cycles it is given; the board's program runs between slices (from the IRQ
  // the rig raises after every slice), so it acts at exact slice ends and every event it arms
  // counts from there.
  idle_cpu cpu;
  const uint32_t hz;
  const uint32_t slice_cycles;
};

}  // namespace players_test
