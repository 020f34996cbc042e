// The COP421 microcontroller core: the 4-bit COP420/COP421 instruction set, run from a 1 KiB
// program memory, counted in instruction cycles (the scheduler gives it 1,000 per emulated
// millisecond at 1 MHz). It has no interrupts. The board reaches its ports through a table of
// callbacks that the driver installs on the `cop421_cpu` object it holds; a port without a
// callback reads 0 and drops what is written.
#pragma once
#include <memory>

#include "cpu/cpu_core.h"

struct cop421_ports {
  void* board = nullptr;
  Uint8 (*read_g)(void* board) = nullptr;                // SKGBZ, SKGZ and ING
  Uint8 (*read_l)(void* board) = nullptr;                // before every instruction while L is an input
  Uint8 (*read_si)(void* board) = nullptr;               // before every instruction while SIO shifts in
  void (*write_d)(void* board, Uint8 value) = nullptr;   // OBD
  void (*write_l)(void* board, Uint8 value) = nullptr;   // before every instruction while L drives Q
  void (*write_so)(void* board, Uint8 value) = nullptr;  // before every instruction, by EN
};

namespace cop421 {
struct state;
}

class cop421_cpu final : public cpu_core {
 public:
  // The COP421 has no data bus: the board's bus is not used; its ports come with set_ports.
  cop421_cpu();
  ~cop421_cpu() override;

  // The program memory (1 KiB).
  void set_memory(Uint8* program) override;
  Uint32 execute(Uint32 cycles) override;
  // PC, the return stack, A, Br, Bd, C, EN and G are cleared. Q, SIO, the L latch, RAM, the skip
  // flag and the instruction timer (count and flag) keep their values: the timer keeps its phase.
  void reset() override;
  Uint32 pc() const override;

  void set_ports(const cop421_ports& ports);
  // The whole register file and RAM (cpu/cop421/state.h), for a debugger and for tests.
  cop421::state& registers() { return *state_; }

 private:
  std::unique_ptr<cop421::state> state_;
};
