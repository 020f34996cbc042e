// The memory paths and steps every part of the 6502 core shares.
#pragma once
#include "cpu/m6502/m6502.h"

namespace m6502 {

enum : Uint8 { N = 0x80, V = 0x40, U = 0x20, B = 0x10, D = 0x08, I = 0x04, Z = 0x02, C = 0x01 };
enum : Uint16 { stack_page = 0x0100, nmi_vector = 0xFFFA, reset_vector = 0xFFFC, irq_vector = 0xFFFE };
constexpr Sint32 interrupt_cycles = 7;
constexpr Sint32 reset_cycles = 6;

// A little-endian word of the memory array; the second byte wraps to 0x0000 after 0xFFFF.
inline Uint16 array_word(const Uint8* memory, Uint16 address) {
  return static_cast<Uint16>(memory[address] | (memory[static_cast<Uint16>(address + 1)] << 8));
}

// Data accesses by absolute, indexed and indirect addressing: the board, or the array without one.
inline Uint8 data_read(m6502_cpu& cpu, Uint16 address) {
  return cpu.bus.mem_read ? cpu.bus.mem_read(cpu.bus.board, address) : cpu.memory[address];
}
inline void data_write(m6502_cpu& cpu, Uint16 address, Uint8 value) {
  if (cpu.bus.mem_write)
    cpu.bus.mem_write(cpu.bus.board, address, value);
  else
    cpu.memory[address] = value;
}

// Pushes PC (high byte first) and P with B clear and bit 5 set onto the stack page, S wrapping
// within it, and returns the handler address read from `vector`.
inline Uint16 push_interrupt_frame(Uint8* memory, Uint8& s, Uint16 pc, Uint8 p, Uint16 vector) {
  memory[stack_page + s--] = static_cast<Uint8>(pc >> 8);
  memory[stack_page + s--] = static_cast<Uint8>(pc);
  memory[stack_page + s--] = static_cast<Uint8>((p & ~B) | U);
  return array_word(memory, vector);
}

// The instruction loop: runs `cycles` and returns the cycles run.
Uint32 execute(m6502_cpu& cpu, Uint32 cycles);

}  // namespace m6502
