// A board for the 8086 unit tests: 1 MiB of RAM behind the bus, ports that record what is written
// and answer reads with the port's low byte, and the PC reports the core makes.
#pragma once
#include <initializer_list>
#include <utility>
#include <vector>

#include "cpu/x86/i86/i86.h"

struct i86_test_board {
  std::vector<Uint8> ram = std::vector<Uint8>(0x100000, 0);
  std::vector<std::pair<Uint16, Uint8>> port_writes;
  std::vector<Uint16> port_reads;
  std::vector<Uint32> pc_reports;
  std::vector<Uint32> reads;  // data addresses read, in order
  i86_cpu cpu{{.board = this,
               .mem_read_wide = read,
               .mem_write_wide = write,
               .port_read = in,
               .port_write = out,
               .pc_changed = pc_changed}};

  i86_test_board() {
    cpu.set_memory(ram.data());
    cpu.reset();
  }

  // Places bytes at a linear address and starts the CPU there with CS = address >> 4.
  void load(Uint32 address, std::initializer_list<Uint8> bytes) {
    std::copy(bytes.begin(), bytes.end(), ram.begin() + address);
  }
  void start_at(Uint16 cs, Uint16 ip) {
    cpu.set_reg(12, cs);
    cpu.set_reg(1, ip);
  }
  void run(Uint32 at, std::initializer_list<Uint8> program) {
    load(at, program);
    start_at(Uint16(at >> 4), Uint16(at & 0xF));
  }
  unsigned reg(int index) { return cpu.get_reg(index); }
  Uint16 word_at(Uint32 a) const { return Uint16(ram[a] | ram[(a + 1) & 0xFFFFF] << 8); }

 private:
  static i86_test_board& of(void* b) { return *static_cast<i86_test_board*>(b); }
  static Uint8 read(void* b, Uint32 a) {
    of(b).reads.push_back(a);
    return of(b).ram[a];
  }
  static void write(void* b, Uint32 a, Uint8 v) { of(b).ram[a] = v; }
  static Uint8 in(void* b, Uint16 port) {
    of(b).port_reads.push_back(port);
    return Uint8(port);
  }
  static void out(void* b, Uint16 port, Uint8 v) { of(b).port_writes.emplace_back(port, v); }
  static void pc_changed(void* b, Uint32 pc) { of(b).pc_reports.push_back(pc); }
};

// Register-query indexes.
namespace i86_reg {
enum : int { IP = 1, AX, CX, DX, BX, SP, BP, SI, DI, FLAGS, ES, CS, SS, DS };
}
