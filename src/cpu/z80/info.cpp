// Register text and the one-byte listing for the scheduler's debugger slots.
#include <cstdio>

#include "cpu/z80/state.h"

namespace {

constexpr size_t info_text_size = 81;
constexpr size_t dasm_text_size = 160;
char info_text[info_text_size];

}  // namespace

namespace z80 {

const char* info(const z80_cpu& cpu, int index) {
  info_text[0] = '\0';
  static const char* const pair_formats[] = {"PC:%04X", "SP:%04X", "AF:%04X", "AF'%04X", "HL:%04X", "HL'%04X",
                                             "DE:%04X", "DE'%04X", "BC:%04X", "BC'%04X", "IX:%04X", "IY:%04X"};
  if (index >= 0 && index < 12) {
    snprintf(info_text, sizeof info_text, pair_formats[index], cpu.get_reg(index));
  } else if (index == 12) {
    snprintf(info_text, sizeof info_text, "RI:%02X %02X", cpu.regs.r, cpu.regs.i);
  } else if (index == 13) {
    snprintf(info_text, sizeof info_text, "IFF1: %02X IFF2: %02X", cpu.regs.iff1, cpu.regs.iff2);
  } else if (index == 128) {
    static const char letters[] = "SZ5H3PNC";
    Uint8 f = cpu.regs.af.b.l;
    for (int bit = 0; bit < 8; ++bit) info_text[bit] = (f & (0x80 >> bit)) ? letters[bit] : '.';
    info_text[8] = '\0';
  }
  return info_text;
}

Uint32 dasm(const z80_cpu& cpu, char* buffer) {
  snprintf(buffer, dasm_text_size, "$%02X", cpu.memory ? cpu.memory[cpu.regs.pc.w] : 0);
  return 1;
}

void clear_info_text() { info_text[0] = '\0'; }

}  // namespace z80
