// The CB group (rotates, shifts and bit operations) and its indexed form DD CB d op / FD CB d op.
#include "cpu/z80/alu.h"
#include "cpu/z80/cycle_tables.h"
#include "cpu/z80/reg_names.h"

namespace z80 {

namespace {

// The operand register named by the low three bits of a CB operation (6, the memory form, is
// handled by the callers).
inline Uint8& cb_register(z80_cpu& cpu, Uint8 op) {
  switch (op & 7) {
    case 0: return B_;
    case 1: return C_;
    case 2: return D_;
    case 3: return E_;
    case 4: return H_;
    case 5: return L_;
    default: return A_;
  }
}

inline bool is_bit(Uint8 op) { return (op & 0xC0) == 0x40; }

}  // namespace

}  // namespace z80

void z80_execute_cb(z80_cpu& cpu) {
  using namespace z80;
  Uint8 op = next_byte(cpu);
  cpu.cycle_count += z80_cycles_cb[op];
  step_r(cpu);
  unsigned bit = (op >> 3) & 7;
  if ((op & 7) == 6) {
    Uint8 v = read8(cpu, HL_);
    if (is_bit(op))
      bit_test(cpu, bit, v, 0);
    else
      write8(cpu, HL_, cb_modify(cpu, op, v));
    return;
  }
  Uint8& reg = cb_register(cpu, op);
  if (is_bit(op))
    bit_test(cpu, bit, reg, reg);
  else
    reg = cb_modify(cpu, op, reg);
}

namespace z80 {

// Entered with PC past the CB byte: the displacement and the operation are operand bytes (no R
// steps). Every form but BIT writes its result back; the register-copy forms also keep it in a
// register.
void execute_xycb(z80_cpu& cpu, z80_pair& xy) {
  Uint16 address = static_cast<Uint16>(xy.w + static_cast<Sint8>(next_byte(cpu)));
  Uint8 op = next_byte(cpu);
  cpu.cycle_count += z80_cycles_xycb[op];
  Uint8 v = read8(cpu, address);
  if (is_bit(op)) {
    bit_test(cpu, (op >> 3) & 7, v, 0);
    return;
  }
  Uint8 result = cb_modify(cpu, op, v);
  write8(cpu, address, result);
  if ((op & 7) != 6) cb_register(cpu, op) = result;
}

}  // namespace z80
