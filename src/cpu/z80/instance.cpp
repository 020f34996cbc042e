// One Z80: its bus, reset, register access and context copies.
#include <cstring>

#include "cpu/z80/state.h"

namespace {

// Without a board callback, data goes to the Z80's memory array and ports read 0.
Uint8 array_read(void* cpu, Uint16 address) { return static_cast<z80_cpu*>(cpu)->memory[address]; }
void array_write(void* cpu, Uint16 address, Uint8 value) { static_cast<z80_cpu*>(cpu)->memory[address] = value; }
Uint8 no_port_read(void*, Uint16) { return 0; }
void no_port_write(void*, Uint16, Uint8) {}

// Register index order of get_reg / set_reg: the 16-bit fields in block order.
constexpr int register_count = 12;
z80_pair z80_context::* const register_by_index[register_count] = {
    &z80_context::pc, &z80_context::sp, &z80_context::af, &z80_context::af_alt, &z80_context::hl, &z80_context::hl_alt,
    &z80_context::de, &z80_context::de_alt, &z80_context::bc, &z80_context::bc_alt, &z80_context::ix, &z80_context::iy};

}  // namespace

z80_cpu::z80_cpu(const cpu_bus& bus) { set_bus(bus); }

void z80_cpu::set_bus(const cpu_bus& bus) {
  mem_read = bus.mem_read ? z80_read_hook{bus.mem_read, bus.board} : z80_read_hook{array_read, this};
  mem_write = bus.mem_write ? z80_write_hook{bus.mem_write, bus.board} : z80_write_hook{array_write, this};
  port_read = {bus.port_read ? bus.port_read : no_port_read, bus.board};
  port_write = {bus.port_write ? bus.port_write : no_port_write, bus.board};
}

// The interrupt lines, EI-pending and the spare byte keep their values. The halted state is
// cleared: PC restarts at 0, not on a HALT, and an interrupt leaving a stale halted state would
// skip the byte at the reset address.
void z80_cpu::reset() {
  regs.pc.w = 0;
  regs.sp.w = regs.af.w = regs.hl.w = regs.de.w = regs.bc.w = 0xFFFF;
  regs.ix.w = regs.iy.w = 0xFFFF;
  regs.af_alt.w = regs.hl_alt.w = regs.de_alt.w = regs.bc_alt.w = 0;
  regs.i = regs.r = regs.im = 0;
  regs.iff1 = regs.iff2 = 0;
  regs.halted = 0;
}

void z80_cpu::set_irq_ack_callback(z80_irq_ack_fn callback, void* context) {
  irq_ack = callback ? callback : z80_default_irq_ack;
  irq_ack_context = callback ? context : this;
}

void z80_cpu::set_nmi_ack_callback(z80_nmi_ack_fn callback, void* context) {
  nmi_ack = callback ? callback : z80_default_nmi_ack;
  nmi_ack_context = callback ? context : this;
}

void z80_cpu::get_context(Uint8* buffer) const { std::memcpy(buffer, &regs, sizeof regs); }

void z80_cpu::set_context(const Uint8* buffer) { std::memcpy(&regs, buffer, sizeof regs); }

Uint16 z80_cpu::get_reg(int index) const {
  return index >= 0 && index < register_count ? (regs.*register_by_index[index]).w : 0;
}

void z80_cpu::set_reg(int index, Uint16 value) {
  if (index >= 0 && index < register_count) (regs.*register_by_index[index]).w = value;
}
