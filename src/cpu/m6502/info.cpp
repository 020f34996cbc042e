// Register text for a debugger: one register of the live state per call.
#include <cstdio>

#include "cpu/m6502/state.h"

namespace m6502 {

const char* info(void* self, const void*, int kind) {
  m6502_cpu& cpu = *static_cast<m6502_cpu*>(self);
  char* text = cpu.info_text;
  const m6502_context& r = cpu.regs;
  text[0] = '\0';
  switch (kind) {
    case 0: snprintf(text, m6502_info_text_size, "PC:%04X", static_cast<unsigned>(r.pc)); break;
    case 1: snprintf(text, m6502_info_text_size, " A:%02X", r.a); break;
    case 2: snprintf(text, m6502_info_text_size, " X:%02X", r.x); break;
    case 3: snprintf(text, m6502_info_text_size, " Y:%02X", r.y); break;
    case 128: {
      static const char letters[] = "NVRBDIZC";  // bit 5 shows as R
      for (int bit = 0; bit < 8; ++bit) text[bit] = (r.p & (0x80 >> bit)) ? letters[bit] : '.';
      text[8] = '\0';
      break;
    }
    default: break;
  }
  return text;
}

}  // namespace m6502
