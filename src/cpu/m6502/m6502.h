// The NMOS 6502 core. The scheduler makes one instance per 6502 a board declares (`m6502_core_kind`),
// so two 6502s on one board each keep their own registers, memory array, bus and counters.
//
// Memory: instruction bytes, the zero page, the stack page, the vectors and the pointer of
// JMP (indirect) are read and written straight in the CPU's memory array; every data access by
// absolute, indexed or indirect addressing goes to the board through the bus (a null bus callback
// means the memory array). Addresses are 16 bits wide; the array must cover 0x0000-0xFFFF.
//
// Drivers reach the CPU whose slice or interrupt delivery is running through the free functions
// below; the scheduler makes an instance the selected one with its `select` operation.
#pragma once
#include "cpu/cpu_core.h"

// A copy of one 6502's registers and counters, as the context operations read and write it.
struct m6502_context {
  Uint32 pc;  // 16-bit address; higher bits are dropped when a context is loaded
  Uint8 a;
  Uint8 p;  // packed status: N V 1 B D I Z C from bit 7 down
  Uint8 x;
  Uint8 y;
  Uint8 s;  // the stack is 0x0100 + S
  Uint8 irq_pending;  // 1 while a maskable interrupt waits for I to clear
  Uint8 jammed;       // 1 after a JAM opcode, until a reset or a context load
  Uint8 spare;
  Uint32 total_cycles;  // every cycle run: instructions, interrupt entries, owed cycles paid
  Sint32 burn_cycles;   // cycles owed; the next execute call pays them before any instruction
};

// The kind the scheduler makes instances of, for `cpu::type::M6502`.
extern const cpu_core_kind m6502_core_kind;

// On the selected 6502 (nothing happens, or 0 is returned, while none is selected).
// Requests a maskable interrupt: ignored while jammed; with I set it is only marked pending and is
// taken when I clears (at the start of an execute call, or right after CLI or RTI); with I clear
// PC and P (B clear) are pushed, I is set, PC comes from 0xFFFE and the 7 cycles are owed.
void m6502_irq();
// Non-maskable interrupt: as a taken IRQ, whatever I says, through the vector at 0xFFFA.
void m6502_nmi();
// P = 0x26, PC from 0xFFFC, 6 owed cycles in place of any others, pending IRQ and jam cleared;
// A, X, Y, S and the total stay.
void m6502_reset();
Uint32 m6502_get_pc();
void m6502_get_context(m6502_context* out);
void m6502_set_context(const m6502_context* in);
// Cycles of the current execute call so far (of the last one between calls).
Uint32 m6502_get_elapsed_cycles();
// The total; when `reset` is true it starts again from 0 after being read.
Uint32 m6502_get_total_cycles(bool reset);
// Adds owed cycles, paid at the start of the next execute call.
void m6502_burn(int cycles);

// Load-time state: no 6502 selected.
void m6502_module_reset();
