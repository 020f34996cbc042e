// A bare 6502 machine for the public test programs: one 6502 over 64 KiB of RAM that is
// both its memory array and its board (every data access goes through the bus, as on a board),
// run in slices until the program stays on one instruction. Header-only so the benchmarks can use
// it too.
#pragma once
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cpu/m6502/m6502.h"

class m6502_suite_machine {
 public:
  m6502_suite_machine() = default;
  m6502_suite_machine(const m6502_suite_machine&) = delete;
  m6502_suite_machine& operator=(const m6502_suite_machine&) = delete;

  // Loads the image at `load_address` over zeroed RAM and starts at `start`, nothing owed. False
  // when the file cannot be read or does not fit.
  bool load(const std::string& path, Uint16 load_address, Uint16 start) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::vector<char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (image.empty() || image.size() > memory_.size() - load_address) return false;
    memory_.assign(0x10000, 0);
    std::copy(image.begin(), image.end(), memory_.begin() + load_address);
    cpu_.set_memory(memory_.data());
    m6502_context c{};
    c.pc = start;
    c.s = 0xFF;
    c.p = 0x24;
    cpu_.set_registers(c);
    return true;
  }

  Uint32 execute(Uint32 cycles) { return cpu_.execute(cycles); }

  // Runs slices until the program stays on one instruction (a jump or taken branch to itself, or
  // a JAM) or `limit` cycles have run; returns the cycles run. After each slice one more
  // instruction is run: the program is stuck when it leaves PC where it was.
  Uint64 run_until_stuck(Uint64 limit, Uint32 slice = 10000) {
    Uint64 total = 0;
    stuck_ = false;
    while (total < limit && !stuck_) {
      total += execute(slice);
      Uint16 at = pc();
      total += execute(1);
      stuck_ = pc() == at;
    }
    return total;
  }
  bool stuck() const { return stuck_; }

  Uint16 pc() const { return static_cast<Uint16>(cpu_.pc()); }
  bool jammed() const { return cpu_.regs.jammed != 0; }
  std::vector<Uint8>& memory() { return memory_; }

 private:
  static m6502_suite_machine& self(void* board) { return *static_cast<m6502_suite_machine*>(board); }
  static Uint8 read(void* board, Uint16 address) { return self(board).memory_[address]; }
  static void write(void* board, Uint16 address, Uint8 value) { self(board).memory_[address] = value; }

  std::vector<Uint8> memory_ = std::vector<Uint8>(0x10000, 0);
  m6502_cpu cpu_{{.board = this, .mem_read = read, .mem_write = write}};
  bool stuck_ = false;
};
