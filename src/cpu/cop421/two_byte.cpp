// The two-byte instructions: the RAM-direct group (0x23), the port and register group (0x33),
// and the long jump and call (0x60-0x63, 0x68-0x6B).
#include <utility>

#include "cpu/cop421/state.h"

namespace cop421 {

namespace {

Uint8& direct_ram(state& s, Uint8 b) { return ram_at(s, (b >> 4) & 3, b & 0xF); }

void run_ram_direct(state& s, Uint8 b) {
  if (b <= 0x3F)
    s.a = direct_ram(s, b) & 0xF;  // LDD r,d
  else if (b >= 0x80 && b <= 0xBF)
    std::swap(s.a, direct_ram(s, b));  // XAD r,d
}

// The long LBI forms name digits 1 to 8 only.
bool is_long_lbi(Uint8 b) {
  Uint8 digit = b & 0xF;
  return b >= 0x80 && b <= 0xBF && digit >= 1 && digit <= 8;
}

void run_port_group(state& s, Uint8 b) {
  switch (b) {
    case 0x01:
    case 0x11:
    case 0x03:
    case 0x13: s.skip = !(cop421_read_g(s) & (1 << tested_bit(b))); return;  // SKGBZ n
    case 0x21: s.skip = cop421_read_g(s) == 0; return;                       // SKGZ
    case 0x2A: s.a = cop421_read_g(s); return;                               // ING: A takes what the port returned
    case 0x2C:                                                               // CQMA
      m(s) = s.q >> 4;
      s.a = s.q & 0xF;
      return;
    case 0x2E:  // INL
      m(s) = s.l >> 4;
      s.a = s.l & 0xF;
      return;
    case 0x3A: s.g = m(s) & 0xF; return;                              // OMG
    case 0x3C: s.q = static_cast<Uint8>((s.a * 16u) + m(s)); return;  // CAMQ
    case 0x3E: cop421_write_d(s, s.bd); return;                       // OBD
    default: break;
  }
  if (b >= 0x50 && b <= 0x5F) {  // OGI y
    s.g = b & 0xF;
  } else if (b >= 0x60 && b <= 0x6F) {  // LEI y
    s.en = b & 0xF;
  } else if (is_long_lbi(b)) {
    s.br = (b >> 4) & 3;
    s.bd = b & 0xF;
  }
}

}  // namespace

void run_two_byte(state& s, Uint8 op, Uint8 second) {
  if (op == 0x23) {
    run_ram_direct(s, second);
  } else if (op == 0x33) {
    run_port_group(s, second);
  } else {  // JMP a (0x60-0x63), JSR a (0x68-0x6B)
    if (op & 0x08) cop421_push_pc(s);
    s.pc = ((op & 3u) << 8) | second;
  }
}

}  // namespace cop421
