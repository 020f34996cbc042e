// Indexed addressing: the post-byte chooses a register (X, Y, U, S) and a mode; offset bytes
// follow it in the opcode stream and are added to PC by the mode itself.
#include "cpu/m6809/state.h"

namespace m6809 {

namespace {

constexpr Uint32 state::*index_registers[4] = {&state::x, &state::y, &state::u, &state::s};

struct mode_cost {
  Uint8 cycles;
  Uint8 bytes;
};
// Extra cycles and offset bytes of each low-nibble mode (bit 7 of the post-byte set).
constexpr mode_cost mode_costs[16] = {
    {2, 0}, {3, 0}, {2, 0}, {3, 0},  // ,R+  ,R++  ,-R  ,--R
    {0, 0}, {1, 0}, {1, 0}, {0, 0},  // ,R   B,R   A,R  (undefined)
    {1, 1}, {4, 2}, {0, 0}, {4, 0},  // n8,R  n16,R  (undefined)  D,R
    {1, 1}, {5, 2}, {0, 0}, {2, 2},  // n8,PCR  n16,PCR  (undefined)  [n16]
};
constexpr Uint8 indirect_cycles = 3;

inline Uint32 sign8(Uint32 v) { return static_cast<Uint32>(static_cast<Sint32>(static_cast<Sint8>(v))); }

}  // namespace

Uint32 indexed_address(state& c) {
  Uint32 post = operand_byte(c, 0);
  Uint32& r = c.*index_registers[(post >> 5) & 3];

  if (!(post & 0x80)) {  // 5-bit two's-complement offset
    c.cycles += 1;
    Uint32 offset = (post & 0x10) ? (post | ~0x1Fu) : (post & 0x0F);
    return (r + offset) & 0xFFFF;
  }

  const mode_cost& cost = mode_costs[post & 0x0F];
  c.cycles += cost.cycles;
  c.pc = (c.pc + cost.bytes) & 0xFFFF;

  Uint32 ea;
  switch (post & 0x0F) {
    case 0x0:
      ea = r;
      r = (r + 1) & 0xFFFF;
      break;
    case 0x1:
      ea = r;
      r = (r + 2) & 0xFFFF;
      break;
    case 0x2:
      r = (r - 1) & 0xFFFF;
      ea = r;
      break;
    case 0x3:
      r = (r - 2) & 0xFFFF;
      ea = r;
      break;
    case 0x4: ea = r; break;
    case 0x5: ea = r + sign8(c.b); break;
    case 0x6: ea = r + sign8(c.a); break;
    case 0x8: ea = r + sign8(operand_byte(c, 1)); break;
    case 0x9: ea = r + operand_word(c, 1); break;
    case 0xB: ea = r + reg_d(c); break;
    case 0xC: ea = c.pc + sign8(operand_byte(c, 1)); break;
    case 0xD: ea = c.pc + operand_word(c, 1); break;
    case 0xF: ea = operand_word(c, 1); break;
    default: ea = 0; break;  // the undefined modes 7, A and E
  }
  ea &= 0xFFFF;

  if (post & 0x10) {
    c.cycles += indirect_cycles;
    ea = read16(c, ea);
  }
  return ea;
}

}  // namespace m6809
