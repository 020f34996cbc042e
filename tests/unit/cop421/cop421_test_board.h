// A test board for the COP421 core: one COP421 over a 1 KiB program, with its port callbacks logging every call in order and answering from set values.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "cpu/cop421/cop421.h"
#include "cpu/cop421/state.h"

class COP421Test : public ::testing::Test {
 public:
  void SetUp() override {
    cpu.init();
    cpu.set_memory(program.data());
    cpu.set_ports({.board = this,
                   .read_g = read_g,
                   .read_l = read_l,
                   .read_si = read_si,
                   .write_d = write_d,
                   .write_l = write_l,
                   .write_so = write_so});
  }

  void load(Uint32 address, std::initializer_list<Uint8> bytes) {
    for (Uint8 b : bytes) program[address++ & 0x3FF] = b;
  }
  Uint32 run(Uint32 cycles) { return cpu.execute(cycles); }
  cop421::state& state() { return cpu.registers(); }

  // Port calls in order: "so0", "so1", "si", "l?", "l=XX", "d=X", "g?".
  std::vector<std::string> calls;
  Uint8 g_input = 0, l_input = 0, si_input = 0;
  std::function<Uint8()> on_read_g;
  std::function<void(Uint8)> on_write_d;
  std::vector<Uint8> program = std::vector<Uint8>(0x400, 0x44);  // NOP
  cop421_cpu cpu;

 private:
  static COP421Test& board(void* b) { return *static_cast<COP421Test*>(b); }
  static std::string hex(Uint8 v) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", v);
    return text;
  }
  static Uint8 read_g(void* b) {
    board(b).calls.push_back("g?");
    return board(b).on_read_g ? board(b).on_read_g() : board(b).g_input;
  }
  static Uint8 read_l(void* b) {
    board(b).calls.push_back("l?");
    return board(b).l_input;
  }
  static Uint8 read_si(void* b) {
    board(b).calls.push_back("si");
    return board(b).si_input;
  }
  static void write_d(void* b, Uint8 v) {
    board(b).calls.push_back("d=" + hex(v));
    if (board(b).on_write_d) board(b).on_write_d(v);
  }
  static void write_l(void* b, Uint8 v) { board(b).calls.push_back("l=" + hex(v)); }
  static void write_so(void* b, Uint8 v) { board(b).calls.push_back(v ? "so1" : "so0"); }
};
