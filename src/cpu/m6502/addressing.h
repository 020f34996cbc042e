// Where operands live and how each addressing mode finds them.
#pragma once
#include "cpu/m6502/run_state.h"

namespace m6502 {

// A zero-page operand is read and written in the memory array; a data operand (absolute,
// indexed and indirect addressing) goes to the board.
struct zp_cell {
  Uint8 address;
};
struct data_cell {
  Uint16 address;
};

inline Uint8 load(run_state& r, zp_cell cell) { return r.mem[cell.address]; }
inline void store(run_state& r, zp_cell cell, Uint8 value) { r.mem[cell.address] = value; }
inline Uint8 load(run_state& r, data_cell cell) { return data_read(r.cpu, cell.address); }
inline void store(run_state& r, data_cell cell, Uint8 value) { data_write(r.cpu, cell.address, value); }

// A read-modify-write: one read and one write of the operand.
using modify_op = Uint8 (*)(run_state& r, Uint8 value);
template <modify_op Op, typename Cell>
inline Uint8 modify(run_state& r, Cell cell) {
  Uint8 value = Op(r, load(r, cell));
  store(r, cell, value);
  return value;
}

// A pointer of (zp,X) and (zp),Y: two zero-page bytes. As on the NMOS chip the high byte of a
// pointer at 0xFF comes from 0x00, not from 0x0100.
inline Uint16 zp_pointer(const run_state& r, Uint8 address) {
  return static_cast<Uint16>(r.mem[address] | (r.mem[static_cast<Uint8>(address + 1)] << 8));
}

// Indexing that carries out of the low byte costs one cycle, for reads, writes and
// read-modify-writes alike. It is charged before the access, so a memory handler sees it.
inline data_cell indexed(run_state& r, Uint16 base, Uint8 index) {
  Uint16 address = static_cast<Uint16>(base + index);
  if ((address ^ base) & 0xFF00) charge(r, 1);
  return {address};
}

inline Uint8 immediate(run_state& r) { return next_byte(r); }
inline zp_cell zero_page(run_state& r) { return {next_byte(r)}; }
inline zp_cell zero_page_x(run_state& r) { return {static_cast<Uint8>(next_byte(r) + r.x)}; }
inline zp_cell zero_page_y(run_state& r) { return {static_cast<Uint8>(next_byte(r) + r.y)}; }
inline data_cell absolute(run_state& r) { return {next_word(r)}; }
inline data_cell absolute_x(run_state& r) { return indexed(r, next_word(r), r.x); }
inline data_cell absolute_y(run_state& r) { return indexed(r, next_word(r), r.y); }
inline data_cell indirect_x(run_state& r) { return {zp_pointer(r, static_cast<Uint8>(next_byte(r) + r.x))}; }
inline data_cell indirect_y(run_state& r) { return indexed(r, zp_pointer(r, next_byte(r)), r.y); }

// The NOP forms with operands skip their bytes and read nothing.
inline void skip_operand(run_state& r, Uint16 bytes) { r.pc = static_cast<Uint16>(r.pc + bytes); }

}  // namespace m6502
