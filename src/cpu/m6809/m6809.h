// The 6809 core: a table-driven interpreter of the MC6809 instruction set.
//
// Each instance keeps its registers, its lazily kept condition codes, its cycle counter and its
// interrupt requests. Opcodes and the bytes of the opcode stream (post-bytes, offsets, addresses)
// come straight from the memory array handed to `set_memory`, which must hold at least 64 KiB;
// data and immediate operands go through the board's bus. The scheduler reaches an instance
// through the operations `m6809_core_kind.create` returns; a driver raises interrupts on the selected
// instance (the CPU whose slice or interrupt delivery is running) through the pending requests.
#pragma once
#include "cpu/cpu_core.h"

// A copy of the registers: CC (built from the lazy condition codes), DP, A, B, X, Y, U, S, PC,
// the cycle counter and the cycle callback's threshold.
struct m6809_context {
  Uint32 cc = 0, dp = 0, a = 0, b = 0, x = 0, y = 0, u = 0, s = 0, pc = 0, cycles = 0, threshold = 0;
};

// Which fields m6809_set_context copies back.
enum : unsigned {
  m6809_set_cc = 0x1,
  m6809_set_dp = 0x2,
  m6809_set_a = 0x4,
  m6809_set_b = 0x8,
  m6809_set_x = 0x10,
  m6809_set_y = 0x20,
  m6809_set_u = 0x40,
  m6809_set_s = 0x80,
  m6809_set_pc = 0x100,
  m6809_set_cycles = 0x200,
  m6809_set_threshold = 0x400,
  m6809_set_all = 0x7FF,
};

extern const cpu_core_kind m6809_core_kind;

// Interrupt requests of the selected instance: any non-zero value requests the interrupt (drivers
// store 1); the core clears a request when it takes it, and reset clears all three.
Sint32& m6809_nmi_pending();
Sint32& m6809_firq_pending();
Sint32& m6809_irq_pending();

void m6809_get_context(void* self, m6809_context* context);
void m6809_set_context(void* self, const m6809_context* context, unsigned mask);

// Called before an instruction whenever the cycle counter is at or above the threshold.
void m6809_set_cycle_callback(void* self, Uint32 threshold, void (*callback)(void*), void* argument);

// Opcode 0x02 hands the registers to the trap callback and runs the opcode it names: page × 256 +
// opcode, 0 to 0x2FF. The callback may change the registers. The default names NOP (0x12).
using m6809_trap_fn = Uint32 (*)(void* argument, m6809_context* context);
void m6809_set_trap(void* self, m6809_trap_fn trap, void* argument);

// Forgets the selected instance (instances themselves belong to whoever created them).
void m6809_module_reset();
