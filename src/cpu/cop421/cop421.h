// The COP421 microcontroller core: the 4-bit COP420/COP421 instruction set, run from a 1 KiB
// program memory, counted in instruction cycles (the scheduler gives it 1,000 per emulated
// millisecond at 1 MHz). It has no interrupts. The board reaches its ports through a table of
// callbacks that the driver installs on the selected instance (the CPU whose slice or set-up
// is running); a port without a callback reads 0 and drops what is written.
#pragma once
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

extern const cpu_core_kind cop421_core_kind;

// Installs the port callbacks on the selected instance.
void cop421_set_ports(const cop421_ports& ports);

// Forgets the selected instance (instances themselves belong to whoever created them).
void cop421_module_reset();
