// The selected Z80 and the free functions that act on it.
#include "cpu/z80/state.h"

namespace {

// Not owned: selecting neither creates nor frees a Z80. While it is null, the getters and
// z80_execute return 0 and the setters do nothing.
z80_cpu* selected = nullptr;

}  // namespace

// Switching copies no registers, since each z80_cpu holds its own; null deselects.
void z80_select(z80_cpu* cpu) { selected = cpu; }
z80_cpu* z80_selected() { return selected; }

// A Z80 that goes away is no longer the selected one.
z80_cpu::~z80_cpu() {
  // Destroying some other Z80 leaves the selection alone.
  if (selected == this) selected = nullptr;
}

Uint32 z80_execute(Uint32 cycles) { return selected ? selected->execute(cycles) : 0; }
Uint32 z80_get_context(Uint8* buffer) { return selected ? selected->get_context(buffer) : 0; }
void z80_set_context(const Uint8* buffer) {
  if (selected) selected->set_context(buffer);
}
// execute() zeroes this count on entry, so it covers the current or latest call, not a running
// total.
Uint32 z80_get_elapsed_cycles() { return selected ? selected->cycle_count : 0; }
Uint32 z80_get_pc() { return selected ? selected->regs.pc.w : 0; }
void z80_set_pc(Uint32 pc) {
  // Only the low 16 bits are kept: 0x12345 becomes 0x2345.
  if (selected) selected->regs.pc.w = static_cast<Uint16>(pc);
}
Uint16 z80_get_sp() { return selected ? selected->regs.sp.w : 0; }
void z80_set_sp(Uint16 sp) {
  if (selected) selected->regs.sp.w = sp;
}
void z80_reset() {
  if (selected) selected->reset();
}
void z80_set_memory(Uint8* memory) {
  if (selected) selected->set_memory(memory);
}
void z80_set_irq_line(int state) {
  if (selected) selected->set_irq_line(state);
}
void z80_set_nmi_line(int state) {
  if (selected) selected->set_nmi_line(state);
}
void z80_set_irq_ack_callback(z80_irq_ack_fn callback) {
  if (selected) selected->set_irq_ack_callback(callback);
}
void z80_set_nmi_ack_callback(z80_nmi_ack_fn callback) {
  if (selected) selected->set_nmi_ack_callback(callback);
}
Uint16 z80_get_reg(int index) { return selected ? selected->get_reg(index) : 0; }
void z80_set_reg(int index, Uint16 value) {
  if (selected) selected->set_reg(index, value);
}

namespace {
// Without a selected Z80 the texts describe one whose registers are all 0.
const z80_cpu& selected_or_blank() {
  // Built on first use and shared afterwards; being const, it cannot pick up state.
  static const z80_cpu blank;
  return selected ? *selected : blank;
}
}  // namespace

const char* z80_info(const void*, int index) { return z80::info(selected_or_blank(), index); }
Uint32 z80_dasm(char* buffer, Uint32) { return z80::dasm(selected_or_blank(), buffer); }

// Forgets the selection without resetting or destroying the Z80 it pointed to.
void z80_module_reset() {
  selected = nullptr;
  z80::clear_info_text();
}
