// The register-viewer texts and the one-byte disassembly.
#include <cstdio>

#include "cpu/x86/i86/access.h"

namespace {

// Turns processor state into short texts for a viewer: an index picks a register, a line state or
// a fixed description, and an index without a case gives an empty text. Indices 1 to 18 mean the
// same here as in get_reg, so the two must change together. Numeric texts pass through one helper
// whose patterns take exactly one unsigned value and whose 64-byte buffer cuts off anything
// longer.
std::string format(const char* pattern, unsigned value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// Bits 15 down to 0: the flag's letter when set, '?' for the bits without a flag, '.' when clear;
// bit 1 always '.'.
std::string flags_text(Uint16 w) {
  static constexpr char letters[] = "????ODITSZ?A?P?C";
  std::string text(16, '.');
  for (int bit = 15; bit >= 0; --bit)
    if (bit != 1 && (w >> bit) & 1) text[15 - bit] = letters[15 - bit];
  return text;
}

}  // namespace

std::string i86_cpu::info(int index) const {
  static constexpr const char* word_names[] = {"AX:%04X", "CX:%04X", "DX:%04X", "BX:%04X",
                                               "SP:%04X", "BP:%04X", "SI:%04X", "DI:%04X"};
  static constexpr const char* segment_names[] = {"ES:%04X", "CS:%04X", "SS:%04X", "DS:%04X"};
  if (index >= 2 && index <= 9) return format(word_names[index - 2], ctx.regs[index - 2]);
  if (index >= 11 && index <= 14) return format(segment_names[index - 11], ctx.sregs[index - 11]);
  switch (index) {
    case 1: return format("IP:%04X", ip());
    // Shows the word as last stored and composes nothing; index 128 below, or get_reg(10), brings
    // it up to date from the separately kept flags.
    case 10: return format("F :%04X", ctx.flags_word);
    case 15: return format("V :  %02X", ctx.vector);
    case 16: return format("P :%4X", unsigned(int(ctx.irq_line)));
    case 17: return format("NMI:%3X", unsigned(int(ctx.nmi_line)));
    case 18: return format("IRQ:%3X", unsigned(int(ctx.irq_line)));
    case 128: return flags_text(ctx.flags_word = compose_flags());
    case 129: return "I8086";
    case 130: return "Intel 80x86";
    case 131: return "1.4";
    case 132: return "src/cpu/x86/i86";
    case 133: return "Lorvek 8086 core";
    default: return "";
  }
}

std::string i86_cpu::dasm(Uint32 address) const {
  if (!i86_opcode_mem) return "";
  // The mask keeps the index inside the range used for instruction fetches. The byte comes
  // straight from the array, so no board callback runs when a viewer asks for it.
  return format("$%02X", i86_opcode_mem[address & i86_fetch_mask]);
}
