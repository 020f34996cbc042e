// The live register block, context swapping, register access, reset and the board's bus.
#include <cstring>

#include "cpu/z80/state.h"

z80_context z80_regs{};
Uint32 z80_cycle_count = 0;
Uint32 z80_cycles_requested = 0;
Uint8* z80_memory = nullptr;

namespace {

// Until a board installs its bus, data goes to the memory array and ports read 0.
Uint8 array_read(void*, Uint16 address) { return z80_memory[address]; }
void array_write(void*, Uint16 address, Uint8 value) { z80_memory[address] = value; }
Uint8 no_port_read(void*, Uint16) { return 0; }
void no_port_write(void*, Uint16, Uint8) {}
constexpr z80_bus array_bus{array_read, array_write, no_port_read, no_port_write, nullptr};

// Register index order of z80_get_reg / z80_set_reg: the 16-bit fields in block order.
constexpr int register_count = 12;
z80_pair* register_by_index(int index) {
  if (index < 0 || index >= register_count) return nullptr;
  z80_pair* pairs[register_count] = {&z80_regs.pc, &z80_regs.sp, &z80_regs.af, &z80_regs.af_alt,
                                     &z80_regs.hl, &z80_regs.hl_alt, &z80_regs.de, &z80_regs.de_alt,
                                     &z80_regs.bc, &z80_regs.bc_alt, &z80_regs.ix, &z80_regs.iy};
  return pairs[index];
}

}  // namespace

z80_bus z80_board = array_bus;

Uint32 z80_get_context(Uint8* buffer) {
  std::memcpy(buffer, &z80_regs, sizeof z80_regs);
  return sizeof z80_regs;
}

void z80_set_context(const Uint8* buffer) { std::memcpy(&z80_regs, buffer, sizeof z80_regs); }

Uint32 z80_get_elapsed_cycles() { return z80_cycle_count; }
Uint32 z80_get_pc() { return z80_regs.pc.w; }
void z80_set_pc(Uint32 pc) { z80_regs.pc.w = static_cast<Uint16>(pc); }
Uint16 z80_get_sp() { return z80_regs.sp.w; }
void z80_set_sp(Uint16 sp) { z80_regs.sp.w = sp; }
void z80_set_memory(Uint8* memory) { z80_memory = memory; }

Uint16 z80_get_reg(int index) {
  z80_pair* pair = register_by_index(index);
  return pair ? pair->w : 0;
}

void z80_set_reg(int index, Uint16 value) {
  if (z80_pair* pair = register_by_index(index)) pair->w = value;
}

// The interrupt lines, EI-pending and the spare byte keep their values. The halted state is
// cleared: PC restarts at 0, not on a HALT, and an interrupt leaving a stale halted state would
// skip the byte at the reset address.
void z80_reset() {
  z80_regs.pc.w = 0;
  z80_regs.sp.w = z80_regs.af.w = z80_regs.hl.w = z80_regs.de.w = z80_regs.bc.w = 0xFFFF;
  z80_regs.ix.w = z80_regs.iy.w = 0xFFFF;
  z80_regs.af_alt.w = z80_regs.hl_alt.w = z80_regs.de_alt.w = z80_regs.bc_alt.w = 0;
  z80_regs.i = z80_regs.r = z80_regs.im = 0;
  z80_regs.iff1 = z80_regs.iff2 = 0;
  z80_regs.halted = 0;
}

void z80_set_bus(const z80_bus& bus) { z80_board = bus; }

void z80_module_reset() {
  z80_regs = z80_context{};
  z80_cycle_count = 0;
  z80_cycles_requested = 0;
  z80_memory = nullptr;
  z80_board = array_bus;
  z80_set_irq_ack_callback(z80_default_irq_ack);
  z80_set_nmi_ack_callback(z80_default_nmi_ack);
}
