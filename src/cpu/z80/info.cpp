// Register text and the one-byte listing for the scheduler's debugger slots.
#include <cstdio>

#include "cpu/z80/state.h"

namespace {

constexpr size_t info_text_size = 81;
constexpr size_t dasm_text_size = 160;
char info_text[info_text_size];

}  // namespace

// Describes the live register block; `context` is not read.
const char* z80_info(const void*, int index) {
  info_text[0] = '\0';
  static const char* const pair_formats[] = {"PC:%04X", "SP:%04X", "AF:%04X", "AF'%04X", "HL:%04X", "HL'%04X",
                                             "DE:%04X", "DE'%04X", "BC:%04X", "BC'%04X", "IX:%04X", "IY:%04X"};
  if (index >= 0 && index < 12) {
    snprintf(info_text, sizeof info_text, pair_formats[index], z80_get_reg(index));
  } else if (index == 12) {
    snprintf(info_text, sizeof info_text, "RI:%02X %02X", z80_regs.r, z80_regs.i);
  } else if (index == 13) {
    snprintf(info_text, sizeof info_text, "IFF1: %02X IFF2: %02X", z80_regs.iff1, z80_regs.iff2);
  } else if (index == 128) {
    static const char letters[] = "SZ5H3PNC";
    Uint8 f = z80_regs.af.b.l;
    for (int bit = 0; bit < 8; ++bit) info_text[bit] = (f & (0x80 >> bit)) ? letters[bit] : '.';
    info_text[8] = '\0';
  }
  return info_text;
}

// A one-byte listing of the opcode at PC; `address` is not used.
Uint32 z80_dasm(char* buffer, Uint32) {
  snprintf(buffer, dasm_text_size, "$%02X", z80_memory ? z80_memory[z80_regs.pc.w] : 0);
  return 1;
}
