// A tiny 6809 assembler for the tests' hand-written programs: opcodes by mnemonic and mode from
// the programmer's card, labels for branches and calls. Only the mnemonics the tests use.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cpu/cpu_core.h"

// Builds 6809 machine code in a byte vector through chained calls, then copies it into a test's
// memory. Each emitter looks its mnemonic up in one opcode table and appends opcode and operand.
// Operands that name a label are written as zeros and noted as fixups, so code may refer to labels
// defined further on. place must come last, once every label used is defined, as it fills in those
// operands before copying. Unknown mnemonics and missing modes are reported as test failures
// without stopping the assembly.
class m6809_asm {
 public:
  explicit m6809_asm(Uint16 origin) : origin_(origin) {}

  m6809_asm& inh(const char* m) { return opcode(row(m).inh); }
  m6809_asm& imm(const char* m, Uint16 value) {
    // The table's `wide` flag sets the operand size here: LDX takes two bytes, LDA only the low
    // byte of `value`. Direct and extended operands have a fixed size and ignore the flag.
    const op_row& r = row(m);
    opcode(r.imm);
    return r.wide ? word(value) : byte(static_cast<Uint8>(value));
  }
  m6809_asm& dir(const char* m, Uint8 address) { return opcode(row(m).dir).byte(address); }
  m6809_asm& ext(const char* m, Uint16 address) { return opcode(row(m).ext).word(address); }
  m6809_asm& ext(const char* m, const char* target) {
    opcode(row(m).ext);
    // Taken after the opcode is out, so the offset points at the operand, even behind a two-byte
    // opcode.
    fixups_.push_back({code_.size(), target, false, true});
    return word(0);
  }
  // Indexed with a post-byte and the offset bytes it calls for.
  m6809_asm& idx(const char* m, Uint8 post, std::vector<Uint8> offset = {}) {
    // The offset bytes are written as given, high byte first where there are two; nothing checks
    // that their number suits the post-byte.
    opcode(row(m).idx).byte(post);
    for (Uint8 b : offset) byte(b);
    return *this;
  }
  // Branches: 8-bit offset, or 16-bit for the long forms.
  m6809_asm& rel(const char* m, const char* target) {
    const op_row& r = row(m);
    opcode(r.rel);
    fixups_.push_back({code_.size(), target, r.wide, false});
    return r.wide ? word(0) : byte(0);
  }
  m6809_asm& label(const char* name) {
    // Defining a name again replaces its address, and as fixups are resolved in place, earlier
    // references then go to the new address too.
    labels_[name] = here();
    return *this;
  }
  m6809_asm& byte(Uint8 b) {
    code_.push_back(b);
    return *this;
  }
  // The 6809 is big-endian, so the high byte goes first.
  m6809_asm& word(Uint16 w) { return byte(static_cast<Uint8>(w >> 8)).byte(static_cast<Uint8>(w)); }

  Uint16 here() const { return static_cast<Uint16>(origin_ + code_.size()); }
  // Throws std::out_of_range for a name not defined yet.
  Uint16 at(const char* name) const { return labels_.at(name); }

  // Resolves the labels and copies the code into memory at the origin.
  void place(std::vector<Uint8>& memory) {
    for (const fixup& f : fixups_) {
      Uint16 target = labels_.at(f.target);
      size_t size = (f.wide || f.absolute) ? 2 : 1;
      // A branch counts from the byte after its operand. BRA to itself at 0x1000 has its operand
      // at offset 1 and size 1, so 0x1000 - 0x1002 gives 0xFFFE, stored as 0xFE.
      Uint16 value = f.absolute ? target : static_cast<Uint16>(target - (origin_ + f.offset + size));
      if (size == 2) {
        code_[f.offset] = static_cast<Uint8>(value >> 8);
        code_[f.offset + 1] = static_cast<Uint8>(value);
      } else {
        // A target out of reach fails the test, but the low byte is still stored and the loop goes
        // on.
        EXPECT_TRUE(Sint16(value) >= -128 && Sint16(value) <= 127) << "short branch to " << f.target;
        code_[f.offset] = static_cast<Uint8>(value);
      }
    }
    // Addresses wrap at 64 KiB; `memory` must reach every address written, because the index is
    // not checked against its size.
    for (size_t i = 0; i < code_.size(); ++i) memory[(origin_ + i) & 0xFFFF] = code_[i];
  }

 private:
  // Opcodes (with the 0x10/0x11 prefix in the high byte); -1 where the mode does not exist.
  struct op_row {
    const char* mnemonic;
    int inh, imm, dir, idx, ext, rel;
    bool wide;  // 16-bit immediate or long branch
  };
  static const op_row& row(const char* m) {
    static const op_row rows[] = {
        {"LDA", -1, 0x86, 0x96, 0xA6, 0xB6, -1, false},
        {"LDB", -1, 0xC6, 0xD6, 0xE6, 0xF6, -1, false},
        {"STA", -1, -1, 0x97, 0xA7, 0xB7, -1, false},
        {"STB", -1, -1, 0xD7, 0xE7, 0xF7, -1, false},
        {"ADDA", -1, 0x8B, 0x9B, 0xAB, 0xBB, -1, false},
        {"ADDB", -1, 0xCB, 0xDB, 0xEB, 0xFB, -1, false},
        {"SUBA", -1, 0x80, 0x90, 0xA0, 0xB0, -1, false},
        {"CMPA", -1, 0x81, 0x91, 0xA1, 0xB1, -1, false},
        {"LDD", -1, 0xCC, 0xDC, 0xEC, 0xFC, -1, true},
        {"STD", -1, -1, 0xDD, 0xED, 0xFD, -1, true},
        {"ADDD", -1, 0xC3, 0xD3, 0xE3, 0xF3, -1, true},
        {"LDX", -1, 0x8E, 0x9E, 0xAE, 0xBE, -1, true},
        {"STX", -1, -1, 0x9F, 0xAF, 0xBF, -1, true},
        {"CMPX", -1, 0x8C, 0x9C, 0xAC, 0xBC, -1, true},
        {"LDY", -1, 0x108E, 0x109E, 0x10AE, 0x10BE, -1, true},
        {"LDU", -1, 0xCE, 0xDE, 0xEE, 0xFE, -1, true},
        {"LDS", -1, 0x10CE, 0x10DE, 0x10EE, 0x10FE, -1, true},
        {"LEAX", -1, -1, -1, 0x30, -1, -1, false},
        {"INC", -1, -1, 0x0C, 0x6C, 0x7C, -1, false},
        {"DECB", 0x5A, -1, -1, -1, -1, -1, false},
        {"INCA", 0x4C, -1, -1, -1, -1, -1, false},
        {"CLRA", 0x4F, -1, -1, -1, -1, -1, false},
        {"JSR", -1, -1, 0x9D, 0xAD, 0xBD, -1, false},
        {"JMP", -1, -1, 0x0E, 0x6E, 0x7E, -1, false},
        {"RTS", 0x39, -1, -1, -1, -1, -1, false},
        {"RTI", 0x3B, -1, -1, -1, -1, -1, false},
        {"NOP", 0x12, -1, -1, -1, -1, -1, false},
        {"SWI", 0x3F, -1, -1, -1, -1, -1, false},
        {"ANDCC", -1, 0x1C, -1, -1, -1, -1, false},
        {"ORCC", -1, 0x1A, -1, -1, -1, -1, false},
        {"PSHS", -1, 0x34, -1, -1, -1, -1, false},
        {"PULS", -1, 0x35, -1, -1, -1, -1, false},
        {"BRA", -1, -1, -1, -1, -1, 0x20, false},
        {"BNE", -1, -1, -1, -1, -1, 0x26, false},
        {"BEQ", -1, -1, -1, -1, -1, 0x27, false},
        {"BSR", -1, -1, -1, -1, -1, 0x8D, false},
        {"LBRA", -1, -1, -1, -1, -1, 0x16, true},
        {"LBSR", -1, -1, -1, -1, -1, 0x17, true},
        {"LBNE", -1, -1, -1, -1, -1, 0x1026, true},
    };
    // A linear search by text, so mnemonics must be spelled in capitals as in the table.
    for (const op_row& r : rows)
      if (std::strcmp(r.mnemonic, m) == 0) return r;
    ADD_FAILURE() << "the test assembler has no " << m;
    // Some row has to be returned for the reference; LDA's lets the rest of the program assemble
    // after the failure is recorded.
    return rows[0];
  }
  m6809_asm& opcode(int op) {
    EXPECT_GE(op, 0) << "mode not available";
    // LDY immediate, 0x108E, comes out as 0x10 then 0x8E; opcodes of one byte get no prefix.
    if (op > 0xFF) byte(static_cast<Uint8>(op >> 8));
    return byte(static_cast<Uint8>(op));
  }

  // One operand to fill in later: `offset` is its index in code_, not an address. `absolute`
  // stores the label's address in two bytes; otherwise a distance is stored, in two bytes if
  // `wide` and one if not.
  struct fixup {
    size_t offset;
    std::string target;
    bool wide, absolute;
  };
  Uint16 origin_;
  std::vector<Uint8> code_;
  std::map<std::string, Uint16> labels_;
  std::vector<fixup> fixups_;
};
