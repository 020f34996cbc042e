// The execution loop: before every instruction the cycle callback and the interrupt requests are
// looked at, then the instruction is fetched from the memory array and dispatched through the
// opcode pages. Also the prefixes, the trap opcode and the register push of interrupt entry.
#include <cstring>

#include "cpu/m6809/handlers.h"
#include "ground/log.h"

namespace m6809 {

namespace {

constexpr Uint32 vector_firq = 0xFFF6, vector_irq = 0xFFF8, vector_nmi = 0xFFFC;
constexpr Uint32 entry_cycles = 7;  // NMI and IRQ, besides the 12 of pushing every register
constexpr Uint32 firq_cycles = 10;  // in all: only PC and CC are pushed
constexpr Uint32 last_opcode_index = 0x2FF;
constexpr Uint32 trap_opcode = 0x02, nop_opcode = 0x12;

// At most one interrupt is taken before an instruction: NMI whatever the masks, then FIRQ while
// F is clear, then IRQ while I is clear. A masked request stays pending and does not hold back a
// lower one that is not masked.
void take_interrupt(state& c) {
  if (c.nmi_pending) {
    c.flag_bits |= cc_e;
    push_all(c);
    c.flag_bits |= cc_f | cc_i;
    c.cycles += entry_cycles;
    c.pc = read16(c, vector_nmi);
    c.nmi_pending = 0;
  } else if (c.firq_pending && !(c.flag_bits & cc_f)) {
    c.flag_bits &= ~cc_e;
    push16(c, c.s, c.pc);
    push8(c, c.s, build_cc(c));
    c.flag_bits |= cc_f | cc_i;
    c.cycles += firq_cycles;
    c.pc = read16(c, vector_firq);
    c.firq_pending = 0;
  } else if (c.irq_pending && !(c.flag_bits & cc_i)) {
    c.flag_bits |= cc_e;
    push_all(c);
    c.flag_bits |= cc_i;
    c.cycles += entry_cycles;
    c.pc = read16(c, vector_irq);
    c.irq_pending = 0;
  }
}

// The instruction's bytes, PC wrapping at 0x10000 like every other address.
inline void fetch(state& c) {
  if (c.pc <= 0x10000 - fetch_bytes) {
    std::memcpy(c.fetched, c.memory + c.pc, fetch_bytes);
  } else {
    for (unsigned i = 0; i < fetch_bytes; ++i) c.fetched[i] = c.memory[(c.pc + i) & 0xFFFF];
  }
}

// Runs an opcode entry: its cycles and length are counted before its handler runs.
inline void dispatch(state& c, const opcode& entry, Uint32 pc_before) {
  c.kind = entry.kind;
  c.cycles += entry.cycles;
  c.pc = (pc_before + entry.length) & 0xFFFF;
  entry.run(c);
}

// A prefix takes the next byte as an opcode of its page; that page's lengths include the prefix,
// whose own entry has length 0.
template <unsigned PAGE>
void op_prefix(state& c) {
  const opcode& entry = c.pages[PAGE][*c.operand++];
  dispatch(c, entry, c.pc);
}

// 0x02 hands the registers (PC past the 0x02) to the trap callback, takes them back and runs the
// opcode the callback names as if it stood in place of the 0x02 (of the prefix and the opcode, for
// an index on page 1 or 2), its operands following. An index outside the pages, or the trap
// itself, runs NOP.
void op_trap(state& c) {
  m6809_context context;
  get_context(c, &context);
  Uint32 index = c.trap(c.trap_argument, &context);
  set_context(
      c, &context,
      m6809_set_cc | m6809_set_dp | m6809_set_a | m6809_set_b | m6809_set_x | m6809_set_y | m6809_set_u | m6809_set_s);
  if (index > last_opcode_index || index == trap_opcode) {
    LOGD("6809 trap named opcode index 0x%X; running NOP", index);
    index = nop_opcode;
  }
  Uint32 stood_for = index > 0xFF ? 2 : 1;
  dispatch(c, c.pages[index >> 8][index & 0xFF], context.pc - stood_for);
}

}  // namespace

void push_all(state& c) {
  push16(c, c.s, c.pc);
  push16(c, c.s, c.u);
  push16(c, c.s, c.y);
  push16(c, c.s, c.x);
  push8(c, c.s, c.dp);
  push8(c, c.s, c.b);
  push8(c, c.s, c.a);
  push8(c, c.s, build_cc(c));
  c.cycles += 4 * 2 + 4 * 1;
}

void install_dispatch_group(handler_pages& pages) {
  pages[0][0x10] = op_prefix<1>;
  pages[0][0x11] = op_prefix<2>;
  pages[0][trap_opcode] = op_trap;
}

Uint32 run(state& c, Uint32 cycles) {
  if (cycles == 0) return 0;
  const Uint32 start = c.cycles;
  do {
    if (c.cycle_callback && c.cycles >= c.threshold) c.cycle_callback(c.cycle_argument);
    if (c.nmi_pending | c.firq_pending | c.irq_pending) take_interrupt(c);
    fetch(c);
    c.operand = c.fetched + 1;
    dispatch(c, c.pages[0][c.fetched[0]], c.pc);
  } while (c.cycles - start < cycles);
  return c.cycles - start;
}

}  // namespace m6809
