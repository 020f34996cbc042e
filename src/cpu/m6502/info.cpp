// Register text for a debugger: one register of the live state per call.
#include <cstdio>

#include "cpu/m6502/state.h"

std::string m6502_cpu::info(int index) const {
  char text[16] = "";
  const m6502_context& r = regs;
  switch (index) {
    case 0: snprintf(text, sizeof text, "PC:%04X", static_cast<unsigned>(r.pc)); break;
    case 1: snprintf(text, sizeof text, " A:%02X", r.a); break;
    case 2: snprintf(text, sizeof text, " X:%02X", r.x); break;
    case 3: snprintf(text, sizeof text, " Y:%02X", r.y); break;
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
