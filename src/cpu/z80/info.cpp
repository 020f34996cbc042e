// Register text and the one-byte listing for a debugger.
#include <cstdio>

#include "cpu/z80/state.h"

// Indices 0 to 11 run in get_reg's order, so pair_formats must stay in step with
// register_by_index. An index with no branch returns empty text.
std::string z80_cpu::info(int index) const {
  char text[32] = "";
  static const char* const pair_formats[] = {"PC:%04X", "SP:%04X", "AF:%04X", "AF'%04X", "HL:%04X", "HL'%04X",
                                             "DE:%04X", "DE'%04X", "BC:%04X", "BC'%04X", "IX:%04X", "IY:%04X"};
  if (index >= 0 && index < 12) {
    snprintf(text, sizeof text, pair_formats[index], get_reg(index));
  } else if (index == 12) {
    snprintf(text, sizeof text, "RI:%02X %02X", regs.r, regs.i);
  } else if (index == 13) {
    snprintf(text, sizeof text, "IFF1: %02X IFF2: %02X", regs.iff1, regs.iff2);
  } else if (index == 128) {
    static const char letters[] = "SZ5H3PNC";
    Uint8 f = regs.af.b.l;
    // Bit 0 of the loop tests 0x80, so letters run from S down to C: F = 0x41 gives ".Z.....C".
    for (int bit = 0; bit < 8; ++bit) text[bit] = (f & (0x80 >> bit)) ? letters[bit] : '.';
    text[8] = '\0';
  }
  return text;
}

// The byte at PC, whatever address is asked for.
std::string z80_cpu::dasm(Uint32) const {
  char text[8];
  // Reads the memory array directly, bypassing the mem_read hook; with no array it shows $00.
  snprintf(text, sizeof text, "$%02X", memory ? memory[regs.pc.w] : 0);
  return text;
}
