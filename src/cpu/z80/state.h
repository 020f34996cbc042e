// The small accessors every instruction group shares, each acting on the Z80 it is handed, and
// the entry points of the groups.
#pragma once
#include "cpu/z80/z80.h"

namespace z80 {

enum : Uint8 { SF = 0x80, ZF = 0x40, YF = 0x20, HF = 0x10, XF = 0x08, PF = 0x04, NF = 0x02, CF = 0x01 };

// Opcode-stream bytes: read at PC from the memory array, PC advancing (and wrapping) by one.
inline Uint8 next_byte(z80_cpu& cpu) { return cpu.memory[cpu.regs.pc.w++]; }
inline Uint16 next_word(z80_cpu& cpu) {
  Uint8 lo = next_byte(cpu);
  return static_cast<Uint16>(lo | (next_byte(cpu) << 8));
}

// Data accesses: one bus call per byte, 16-bit values low byte first.
inline Uint8 read8(z80_cpu& cpu, Uint16 address) { return cpu.mem_read.call(cpu.mem_read.board, address); }
inline void write8(z80_cpu& cpu, Uint16 address, Uint8 value) {
  cpu.mem_write.call(cpu.mem_write.board, address, value);
}
inline Uint16 read16(z80_cpu& cpu, Uint16 address) {
  Uint8 lo = read8(cpu, address);
  return static_cast<Uint16>(lo | (read8(cpu, static_cast<Uint16>(address + 1)) << 8));
}
inline void write16(z80_cpu& cpu, Uint16 address, Uint16 value) {
  write8(cpu, address, static_cast<Uint8>(value));
  write8(cpu, static_cast<Uint16>(address + 1), static_cast<Uint8>(value >> 8));
}
inline Uint8 port_in(z80_cpu& cpu, Uint16 port) { return cpu.port_read.call(cpu.port_read.board, port); }
inline void port_out(z80_cpu& cpu, Uint16 port, Uint8 value) { cpu.port_write.call(cpu.port_write.board, port, value); }

// The stack: a push lowers SP by 2 first and writes the low byte at the new SP.
inline void push(z80_cpu& cpu, Uint16 value) {
  cpu.regs.sp.w -= 2;
  write16(cpu, cpu.regs.sp.w, value);
}
inline Uint16 pop(z80_cpu& cpu) {
  Uint16 v = read16(cpu, cpu.regs.sp.w);
  cpu.regs.sp.w += 2;
  return v;
}
// A return stores the new low byte of PC as soon as it is read, so a board watching PC during the
// second read sees the new low byte beside the old high byte.
inline void pop_pc(z80_cpu& cpu) {
  cpu.regs.pc.b.l = read8(cpu, cpu.regs.sp.w);
  cpu.regs.pc.b.h = read8(cpu, static_cast<Uint16>(cpu.regs.sp.w + 1));
  cpu.regs.sp.w += 2;
}

// The refresh register counts its low 7 bits; bit 7 keeps whatever was loaded.
inline void step_r(z80_cpu& cpu) { cpu.regs.r = static_cast<Uint8>((cpu.regs.r & 0x80) | ((cpu.regs.r + 1) & 0x7F)); }

// Executes one unprefixed opcode whose byte was already fetched and counted.
void execute_main(z80_cpu& cpu, Uint8 op);
// The prefixed groups; each is entered with PC past its prefix byte.
void execute_ed(z80_cpu& cpu);
void execute_xy(z80_cpu& cpu, z80_pair& xy);
void execute_xycb(z80_cpu& cpu, z80_pair& xy);
// Interrupt acceptance at a check of the lines.
void check_interrupts(z80_cpu& cpu);

}  // namespace z80

// The CB group, entered with PC past the 0xCB byte.
void z80_execute_cb(z80_cpu& cpu);
// Interrupt acceptance.
void z80_service_irq(z80_cpu& cpu);
void z80_service_nmi(z80_cpu& cpu);
