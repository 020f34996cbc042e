// A bare CP/M-style machine around the Z80 core for the instruction exercisers: 64 KiB of RAM,
// the program at 0x0100, a console BDOS (functions 2 and 9) and a stop when the program jumps to
// 0x0000. Loading selects its Z80, so the core's free functions drive it. Header-only so the
// benchmarks can use it too.
#pragma once
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cpu/z80/z80.h"

class z80_cpm_machine {
 public:
  static constexpr Uint16 load_address = 0x0100;
  static constexpr Uint16 bdos_entry = 0x0005;
  static constexpr Uint16 bdos_body = 0xF000;  // also the top of the program's stack
  static constexpr Uint8 bdos_port = 0x00;

  // Loads the program and points the core at this machine. False when the file cannot be read.
  bool load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::vector<char> program((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (program.empty() || program.size() > bdos_body - load_address) return false;
    memory_.assign(0x10000, 0);
    std::copy(program.begin(), program.end(), memory_.begin() + load_address);
    memory_[0x0000] = 0x76;  // warm boot: HALT, seen as the end of the run
    // JP bdos_body at 5; the word at 6 is also the stack top the program loads.
    memory_[bdos_entry] = 0xC3;
    memory_[bdos_entry + 1] = bdos_body & 0xFF;
    memory_[bdos_entry + 2] = bdos_body >> 8;
    // The BDOS body: OUT (bdos_port),A hands the call to the host, then RET.
    memory_[bdos_body] = 0xD3;
    memory_[bdos_body + 1] = bdos_port;
    memory_[bdos_body + 2] = 0xC9;
    console_.clear();
    cpu_.set_memory(memory_.data());
    cpu_.reset();
    cpu_.set_pc(load_address);
    return true;
  }

  bool finished() const { return cpu_.pc() == 0 && cpu_.regs.halted != 0; }

  // Runs slices of `slice` cycles until the program ends or `limit` cycles have run; returns the
  // cycles run (check finished() for the outcome).
  Uint64 run(Uint64 limit, Uint32 slice = 100000) {
    Uint64 total = 0;
    while (!finished() && total < limit) total += cpu_.execute(slice);
    return total;
  }

  const std::string& console() const { return console_; }
  std::vector<Uint8>& memory() { return memory_; }
  z80_cpu& cpu() { return cpu_; }

 private:
  static z80_cpm_machine& self(void* board) { return *static_cast<z80_cpm_machine*>(board); }
  static Uint8 read(void* board, Uint16 address) { return self(board).memory_[address]; }
  static void write(void* board, Uint16 address, Uint8 value) { self(board).memory_[address] = value; }
  static Uint8 port_read(void*, Uint16) { return 0xFF; }
  static void port_write(void* board, Uint16 port, Uint8) {
    if ((port & 0xFF) == bdos_port) self(board).bdos();
  }

  void bdos() {
    Uint16 bc = cpu_.get_reg(8), de = cpu_.get_reg(6);
    switch (bc & 0xFF) {
      case 2:
        console_ += static_cast<char>(de & 0xFF);
        break;
      case 9:
        for (unsigned n = 0; n < memory_.size() && memory_[(de + n) & 0xFFFF] != '$'; ++n)
          console_ += static_cast<char>(memory_[(de + n) & 0xFFFF]);
        break;
      default:
        break;
    }
  }

  std::vector<Uint8> memory_;
  std::string console_;
  z80_cpu cpu_{{.board = this, .mem_read = read, .mem_write = write, .port_read = port_read, .port_write = port_write}};
};
