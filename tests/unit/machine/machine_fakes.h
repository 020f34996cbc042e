// Fakes of the machine framework's neighbours for its unit tests: a clock the test drives, a
// scripted CPU core whose CPUs burn the cycles asked and record their calls, a game that records
// the interrupts and switches it is handed, and a capture of log lines.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/cpu.h"
#include "machine/game.h"
#include "support/log_capture.h"

namespace machine_fakes {

// The clock: lr_delay(ms) moves it on by ms. `on_delay` runs after each move.
struct fake_clock {
  uint64_t now = 1000;
  uint64_t delays = 0;
  uint64_t quit_at = UINT64_MAX;  // the quit flag goes up once the clock reaches it
  std::function<void()> on_delay;
};
fake_clock& test_clock();

// Every call to a scripted CPU is recorded with the id of the active CPU and the CPU called.
struct core_call {
  enum kind_t { init, shutdown, set_memory, execute, get_context, set_context, set_pc, reset } kind;
  uint8_t cpu;
  uint32_t value;  // cycles asked (execute), pc (set_pc)
  int instance;
};

// One CPU of the scripted core: it burns the cycles asked and records its calls in core().
class fake_instance final : public cpu_core {
 public:
  explicit fake_instance(int index) : index(index) {}
  const int index;         // 0 for the first CPU made since install, then 1, 2, ...
  uint32_t registers = 0;  // its "register": cycles run since its last reset
  uint32_t elapsed = 0;    // cycles of the execute call in progress (or of the last one)

  void init() override;
  void shutdown() override;
  void set_memory(Uint8* memory) override;
  Uint32 execute(Uint32 cycles) override;
  Uint32 elapsed_cycles() const override { return elapsed; }
  void reset() override;
  Uint32 pc() const override { return 0; }
  void set_pc(Uint32 pc) override;
  Uint32 context_size() const override { return sizeof registers; }
  void get_context(Uint8* buffer) const override;
  void set_context(const Uint8* buffer) override;
};

// The scripted core: it holds the CPUs it makes (as a board would) for as long as the test runs.
struct fake_core {
  mutable std::vector<core_call> calls;
  std::vector<std::unique_ptr<fake_instance>> instances;  // every CPU made, in order
  uint32_t overrun = 0;  // extra cycles each non-empty execute reports
  std::function<void(uint32_t cycles)> during_execute;  // runs inside execute, before it returns
  std::vector<uint32_t> executes() const;                // the cycle counts asked, in order
  size_t count(core_call::kind_t kind) const;
  fake_instance& instance(size_t index) { return *instances.at(index); }
  // Makes the next CPU and hands it to the scheduler with the record.
  fake_instance& add(const cpu_record& record);
};
fake_core& core();

struct interrupt_record {
  bool nmi;
  unsigned line;
  uint8_t cpu;
  uint64_t ms;      // emulated millisecond it was delivered in (from the clock)
  size_t slice;     // number of execute calls made before it
};

class recording_game : public game {
 public:
  // Hands a CPU object of the test's board to the scheduler, which forgets it with the board.
  using game::add_cpu;
  std::vector<interrupt_record> interrupts;
  std::vector<std::pair<bool, uint8_t>> switches;  // (pressed, switch)
  int resets = 0;
  std::function<void()> on_interrupt;
  uint64_t run_start_ms = 0;  // clock reading when cpu_execute started

  void do_irq(unsigned int line) override;
  void do_nmi() override;
  void input_enable(Uint8 input, Sint8 mouse) override;
  void input_disable(Uint8 input, Sint8 mouse) override;
  void reset() override;

  // Test access to the protected driver fields.
  Uint8* memory() { return mem; }
  void set_short_name(const char* name) { short_name = name; }
  using game::set_rom_list;
  void set_game_type(Uint8 t) { game_type = t; }
  void set_overlay(Uint32 w, Uint32 h, Sint32 colors, Sint32 count) {
    overlay_width = w;
    overlay_height = h;
    overlay_colors = colors;
    overlay_count = count;
  }
  void set_overlay_wanted(bool wanted) { overlay_wanted = wanted; }
  void set_disc_fps(double fps) { disc_fps = fps; }
  bool crc_is_disabled() const { return crc_disabled; }
  void set_nvram(Uint8* buffer, Uint32 size) {
    nvram = buffer;
    nvram_size = size;
  }
  void set_mouse_enabled(bool enabled) { mouse_enabled = enabled; }
  Uint8 get_overlay_options() const { return overlay_options; }
  int repaints = 0;
  void repaint() override { ++repaints; }
  int patches = 0;
  void patch_roms() override { ++patches; }
};

// Captured log lines ("function@line: text") and their libretro levels.
using test_log::log_line;
inline std::vector<log_line>& log_lines() { return test_log::captured_lines(); }
using test_log::logged;
using test_log::logged_count;

// Puts every fake and the scheduler back to a clean state and installs the fakes: the clock, a
// scripted core with no CPUs, the log capture, a fresh recording game as active_game.
void install(recording_game& g);
// Restores the engine clock, clears active_game and the quit flag.
void uninstall();

// A record (of the Z80 type, which the scheduler takes) with the given clock.
cpu_record fake_cpu(uint32_t hz);
// Runs cpu_execute until the clock has advanced `ms` milliseconds from now.
void run_for_ms(recording_game& g, uint64_t ms);

}  // namespace machine_fakes
