// A test board for the 6809 core: one instance made through the core's kind over 64 KiB of
// memory, with a log of every data access the core makes through the bus.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "cpu/m6809/m6809.h"
#include "support/m6809_asm.h"

struct m6809_access {
  char kind;  // 'r' or 'w'
  Uint16 address;
  Uint8 value;
  bool operator==(const m6809_access&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages, so
// a logged write of 1F to 8000 prints as "w 8000=1F".
inline void PrintTo(const m6809_access& a, std::ostream* os) {
  char text[32];
  std::snprintf(text, sizeof text, "%c %04X=%02X", a.kind, a.address, a.value);
  *os << text;
}

// The registers of a context, compared and printed as one value.
struct m6809_registers {
  Uint32 cc, dp, a, b, x, y, u, s, pc;
  bool operator==(const m6809_registers&) const = default;
};

inline m6809_registers registers_of(const m6809_context& c) { return {c.cc, c.dp, c.a, c.b, c.x, c.y, c.u, c.s, c.pc}; }

inline void PrintTo(const m6809_registers& r, std::ostream* os) {
  char text[96];
  // The widths are minimums: a field holding more than its register can, such as CC = 0x100,
  // prints its extra digits and so shows up.
  std::snprintf(text, sizeof text, "CC=%02X DP=%02X A=%02X B=%02X X=%04X Y=%04X U=%04X S=%04X PC=%04X", r.cc, r.dp, r.a,
                r.b, r.x, r.y, r.u, r.s, r.pc);
  *os << text;
}

// Condition-code bits.
namespace flag {
constexpr Uint32 E = 0x80, F = 0x40, H = 0x20, I = 0x10, N = 0x08, Z = 0x04, V = 0x02, C = 0x01;
}

class M6809Test : public ::testing::Test {
 protected:
  static constexpr Uint16 ORIGIN = 0x1000;
  static constexpr Uint16 STACK = 0x8000;

  // The reset vector at FFFE goes in, high byte first, before init so that the core starts at
  // ORIGIN. The log is cleared last, so a test sees no access made during set-up.
  void SetUp() override {
    memory[0xFFFE] = ORIGIN >> 8;
    memory[0xFFFF] = ORIGIN & 0xFF;
    cpu.set_memory(memory.data());
    cpu.init();
    change([](m6809_context& c) {
      c.s = STACK;
      c.cc = 0;
    });
    accesses.clear();
  }
  // Writes straight into the array, so the log gains nothing. The address is 16 bits wide and
  // wraps from FFFF to 0000.
  void load(Uint16 address, std::initializer_list<Uint8> bytes) {
    for (Uint8 b : bytes) memory[address++] = b;
  }
  // Stores high byte first. The vector must be at most FFFE, because vector + 1 is an int and does
  // not wrap.
  void set_vector(Uint16 vector, Uint16 target) {
    memory[vector] = target >> 8;
    memory[vector + 1] = target & 0xFF;
  }
  // Reads high byte first; at FFFF the low byte comes from 0000.
  Uint16 word_at(Uint16 address) const {
    return static_cast<Uint16>((memory[address] << 8) | memory[(address + 1) & 0xFFFF]);
  }

  m6809_context regs() const {
    m6809_context c;
    cpu.get_context(&c);
    return c;
  }
  void put(const m6809_context& c, unsigned mask = m6809_set_all) { cpu.set_context(&c, mask); }
  // Reads the whole context, lets the callable edit it and writes it all back, so fields the
  // callable leaves alone keep their values.
  template <typename Change>
  void change(Change change) {
    m6809_context c = regs();
    change(c);
    put(c);
  }

  Uint32 run(Uint32 cycles) { return cpu.execute(cycles); }
  // Runs the instruction at `pc` alone (every instruction costs at least one cycle).
  Uint32 run_at(Uint16 pc) {
    change([pc](m6809_context& c) { c.pc = pc; });
    return run(1);
  }
  m6809_registers registers() const { return registers_of(regs()); }
  Uint32 pc() const { return regs().pc; }
  Uint32 cc() const { return regs().cc; }

  // Holds all 64 KiB, so each Uint16 is a valid index. SetUp gives the core a pointer to this
  // storage, so a test must not resize it.
  std::vector<Uint8> memory = std::vector<Uint8>(0x10000, 0);
  std::vector<m6809_access> accesses;
  m6809_cpu cpu{{.board = this, .mem_read = read, .mem_write = write}};

 private:
  static M6809Test& board(void* b) { return *static_cast<M6809Test*>(b); }
  static Uint8 read(void* b, Uint16 address) {
    Uint8 v = board(b).memory[address];
    board(b).accesses.push_back({'r', address, v});
    return v;
  }
  static void write(void* b, Uint16 address, Uint8 value) {
    board(b).memory[address] = value;
    board(b).accesses.push_back({'w', address, value});
  }
};
