// The core's single instance: the live register block, the per-call cycle counter, the memory
// array and the board's callbacks, with the small accessors every instruction group shares.
#pragma once
#include "cpu/z80/z80.h"

extern z80_context z80_regs;
extern Uint32 z80_cycle_count;       // cycles of the current (or last) z80_execute call
extern Uint32 z80_cycles_requested;  // the budget of the current call
extern Uint8* z80_memory;            // opcode and immediate bytes are read straight from here
extern z80_bus z80_board;
extern z80_irq_ack_fn z80_irq_ack;
extern z80_nmi_ack_fn z80_nmi_ack;

namespace z80 {

enum : Uint8 { SF = 0x80, ZF = 0x40, YF = 0x20, HF = 0x10, XF = 0x08, PF = 0x04, NF = 0x02, CF = 0x01 };

// Opcode-stream bytes: read at PC from the memory array, PC advancing (and wrapping) by one.
inline Uint8 next_byte() { return z80_memory[z80_regs.pc.w++]; }
inline Uint16 next_word() {
  Uint8 lo = next_byte();
  return static_cast<Uint16>(lo | (next_byte() << 8));
}

// Data accesses: one bus call per byte, 16-bit values low byte first.
inline Uint8 read8(Uint16 address) { return z80_board.mem_read(z80_board.board, address); }
inline void write8(Uint16 address, Uint8 value) { z80_board.mem_write(z80_board.board, address, value); }
inline Uint16 read16(Uint16 address) {
  Uint8 lo = read8(address);
  return static_cast<Uint16>(lo | (read8(static_cast<Uint16>(address + 1)) << 8));
}
inline void write16(Uint16 address, Uint16 value) {
  write8(address, static_cast<Uint8>(value));
  write8(static_cast<Uint16>(address + 1), static_cast<Uint8>(value >> 8));
}
inline Uint8 port_in(Uint16 port) { return z80_board.port_read(z80_board.board, port); }
inline void port_out(Uint16 port, Uint8 value) { z80_board.port_write(z80_board.board, port, value); }

// The stack: a push lowers SP by 2 first and writes the low byte at the new SP.
inline void push(Uint16 value) {
  z80_regs.sp.w -= 2;
  write16(z80_regs.sp.w, value);
}
inline Uint16 pop() {
  Uint16 v = read16(z80_regs.sp.w);
  z80_regs.sp.w += 2;
  return v;
}
// A return stores the new low byte of PC as soon as it is read, so a board watching PC during the
// second read sees the new low byte beside the old high byte.
inline void pop_pc() {
  z80_regs.pc.b.l = read8(z80_regs.sp.w);
  z80_regs.pc.b.h = read8(static_cast<Uint16>(z80_regs.sp.w + 1));
  z80_regs.sp.w += 2;
}

// The refresh register counts its low 7 bits; bit 7 keeps whatever was loaded.
inline void step_r() { z80_regs.r = static_cast<Uint8>((z80_regs.r & 0x80) | ((z80_regs.r + 1) & 0x7F)); }

// Executes one unprefixed opcode whose byte was already fetched and counted.
void execute_main(Uint8 op);
// The prefixed groups; each is entered with PC past its prefix byte.
void execute_ed();
void execute_xy(z80_pair& xy);
void execute_xycb(z80_pair& xy);
// Interrupt acceptance at a check of the lines.
void check_interrupts();

}  // namespace z80

// The CB group, entered with PC past the 0xCB byte.
void z80_execute_cb();
void z80_service_irq();
void z80_service_nmi();
