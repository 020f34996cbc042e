// A test board for the Z80 core: one Z80 with 64 KiB of memory, a log of every data and
// port access (with the PC the core showed at the time), port values to read and a hook on port
// writes.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

#include "cpu/z80/z80.h"

struct z80_access {
  char kind;  // 'r', 'w' memory; 'i', 'o' port
  Uint16 address;
  Uint8 value;
  Uint16 pc;
  bool operator==(const z80_access&) const = default;
};

inline void PrintTo(const z80_access& a, std::ostream* os) {
  char text[48];
  snprintf(text, sizeof text, "%c %04X=%02X at PC %04X", a.kind, a.address, a.value, a.pc);
  *os << text;
}

class Z80Test : public ::testing::Test {
 protected:
  void SetUp() override {
    cpu.set_memory(memory.data());
    cpu.reset();
  }

  static cpu_bus bus_of(Z80Test* board) {
    return {.board = board, .mem_read = read, .mem_write = write, .port_read = port_read, .port_write = port_write};
  }

  void load(Uint16 address, std::initializer_list<Uint8> bytes) {
    for (Uint8 b : bytes) memory[address++] = b;
  }

  z80_context regs() const { return cpu.regs; }
  void put(const z80_context& c) { cpu.set_context(reinterpret_cast<const Uint8*>(&c)); }
  template <typename Change>
  void change(Change change) {
    z80_context c = regs();
    change(c);
    put(c);
  }

  // Runs one call with the given budget starting at `pc`.
  Uint32 run_at(Uint16 pc, Uint32 cycles) {
    cpu.set_pc(pc);
    return cpu.execute(cycles);
  }

  std::vector<Uint8> memory = std::vector<Uint8>(0x10000, 0);
  z80_cpu cpu{bus_of(this)};
  std::vector<z80_access> accesses;
  std::map<Uint16, Uint8> port_values;
  std::function<void(Uint16, Uint8)> on_port_write;

 private:
  static Z80Test& self(void* board) { return *static_cast<Z80Test*>(board); }
  static Uint16 pc(void* board) { return static_cast<Uint16>(self(board).cpu.pc()); }
  static Uint8 read(void* board, Uint16 address) {
    Uint8 v = self(board).memory[address];
    self(board).accesses.push_back({'r', address, v, pc(board)});
    return v;
  }
  static void write(void* board, Uint16 address, Uint8 value) {
    self(board).memory[address] = value;
    self(board).accesses.push_back({'w', address, value, pc(board)});
  }
  static Uint8 port_read(void* board, Uint16 port) {
    auto& t = self(board);
    Uint8 v = t.port_values.count(port) ? t.port_values[port] : 0;
    t.accesses.push_back({'i', port, v, pc(board)});
    return v;
  }
  static void port_write(void* board, Uint16 port, Uint8 value) {
    auto& t = self(board);
    t.accesses.push_back({'o', port, value, pc(board)});
    if (t.on_port_write) t.on_port_write(port, value);
  }
};
