// A test board for the 6502 core: one 6502, 64 KiB of memory that the CPU uses as its array and the bus serves too, and a log of every bus access with
// the cycles the core had counted in its call when the access happened.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "cpu/m6502/m6502.h"

struct m6502_access {
  char kind;  // 'r' or 'w'
  Uint16 address;
  Uint8 value;
  Uint32 elapsed;
  bool operator==(const m6502_access&) const = default;
};

inline void PrintTo(const m6502_access& a, std::ostream* os) {
  char text[48];
  snprintf(text, sizeof text, "%c %04X=%02X after %u cycles", a.kind, a.address, a.value, a.elapsed);
  *os << text;
}

class M6502Test : public ::testing::Test {
 public:
  static constexpr Uint16 ORIGIN = 0x0400;

 protected:
  void SetUp() override {
    cpu.set_memory(memory.data());
    // Start at ORIGIN with nothing owed and a stack at the top of its page.
    set_vector(0xFFFC, ORIGIN);
    cpu.reset();
    change([](m6502_context& c) {
      c.burn_cycles = 0;
      c.s = 0xFF;
    });
  }
  static cpu_bus bus_for(M6502Test* board) {
    return {.board = board, .mem_read = read, .mem_write = write};
  }

  void load(Uint16 address, std::initializer_list<Uint8> bytes) {
    for (Uint8 b : bytes) memory[address++] = b;
  }
  void set_vector(Uint16 vector, Uint16 target) {
    memory[vector] = static_cast<Uint8>(target);
    memory[vector + 1] = static_cast<Uint8>(target >> 8);
  }

  m6502_context regs() const {
    return cpu.registers();
  }
  void put(const m6502_context& c) { cpu.set_registers(c); }
  template <typename Change>
  void change(Change change) {
    m6502_context c = regs();
    change(c);
    put(c);
  }

  // Loads a program at ORIGIN, points PC at it and runs one call with the given budget.
  Uint32 run(std::initializer_list<Uint8> program, Uint32 budget) {
    load(ORIGIN, program);
    change([](m6502_context& c) { c.pc = ORIGIN; });
    return cpu.execute(budget);
  }
  Uint32 execute(Uint32 budget) { return cpu.execute(budget); }
  Uint16 stacked_word(Uint8 s) const {
    return static_cast<Uint16>(memory[0x100 + ((s + 1) & 0xFF)] | (memory[0x100 + ((s + 2) & 0xFF)] << 8));
  }

  std::vector<Uint8> memory = std::vector<Uint8>(0x10000, 0);
  std::vector<m6502_access> accesses;
  m6502_cpu cpu{bus_for(this)};

 private:
  static M6502Test& self(void* board) { return *static_cast<M6502Test*>(board); }
  Uint32 elapsed() const { return cpu.elapsed_cycles(); }
  static Uint8 read(void* board, Uint16 address) {
    M6502Test& t = self(board);
    Uint8 v = t.memory[address];
    t.accesses.push_back({'r', address, v, t.elapsed()});
    return v;
  }
  static void write(void* board, Uint16 address, Uint8 value) {
    M6502Test& t = self(board);
    t.memory[address] = value;
    t.accesses.push_back({'w', address, value, t.elapsed()});
  }
};
