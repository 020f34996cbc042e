// How a CPU core plugs into the system: one class derived from `cpu_core` per core.
//
// A core is a class (z80_cpu, m6502_cpu, m6809_cpu, cop421_cpu, i86_cpu) that keeps its own
// registers, memory pointer, bus and cycle counters as members. A board (a game driver) holds its
// CPU objects as members, builds each with the board's bus (`game::board_bus()`), and hands each
// to the scheduler with `add_cpu(record, cpu)`; the scheduler runs them through this interface,
// one virtual call per slice, and never owns, copies or selects one. Everything else a board does
// to its CPU (interrupt lines, acknowledge callbacks, register peeks) it does through the core's
// own typed members on the object it holds. Two CPUs of one type on one board are two objects and
// never share state.
//
// Adding a core: derive from `cpu_core`, override what the scheduler needs (set_memory, execute,
// reset, pc, and the context copies where the core has them), give the class the typed members
// its boards need, and mark it `final` so calls inside its own loop are direct.
#pragma once
#include <cstdint>
#include <string>

using Uint8 = uint8_t;
using Uint16 = uint16_t;
using Uint32 = uint32_t;
using Uint64 = uint64_t;
using Sint8 = int8_t;
using Sint16 = int16_t;
using Sint32 = int32_t;

namespace cpu {
enum class type : int32_t { Z80 = 1, M6809 = 3, M6502 = 4, COP421 = 5, I86 = 6 };
}

// The board as a core sees it: data memory and ports, one call per byte. The 16-bit calls serve
// the 8-bit cores; the wide calls serve a 20-bit address space. A null callback means the core
// falls back to its memory array (memory) or reads 0 and drops writes (ports). `pc_changed` tells
// the board the new program counter after a jump to a computed address, an interrupt entry, a
// reset or a context load (the 8086 calls it); null means no call.
struct cpu_bus {
  void* board = nullptr;
  Uint8 (*mem_read)(void* board, Uint16 address) = nullptr;
  void (*mem_write)(void* board, Uint16 address, Uint8 value) = nullptr;
  Uint8 (*mem_read_wide)(void* board, Uint32 address) = nullptr;
  void (*mem_write_wide)(void* board, Uint32 address, Uint8 value) = nullptr;
  Uint8 (*port_read)(void* board, Uint16 port) = nullptr;
  void (*port_write)(void* board, Uint16 port, Uint8 value) = nullptr;
  void (*pc_changed)(void* board, Uint32 pc) = nullptr;
};

class cpu_core {
 public:
  cpu_core() = default;
  cpu_core(const cpu_core&) = delete;
  cpu_core& operator=(const cpu_core&) = delete;
  virtual ~cpu_core() = default;

  // Once before the CPU first runs, before its memory array is set; a core whose start-up is a
  // reset needs no more.
  virtual void init() { reset(); }
  virtual void shutdown() {}
  // The array opcodes (and, where the bus has no memory callback, data) come from.
  virtual void set_memory(Uint8* memory) = 0;
  // Runs whole instructions until at least `cycles` have passed; returns the cycles run.
  virtual Uint32 execute(Uint32 cycles) = 0;
  // Cycles of the running execute call so far (of the last one between calls); 0 from a core
  // that cannot tell from inside a run.
  virtual Uint32 elapsed_cycles() const { return 0; }
  virtual void reset() = 0;
  virtual Uint32 pc() const = 0;
  // The scheduler applies the record's initial PC after init and every reset. A core that finds
  // its start in a reset vector keeps this default and ignores it.
  virtual void set_pc(Uint32 pc) { (void)pc; }

  // Copies of the registers for the callers that want them (tests, a debugger); never needed to
  // run several CPUs of one type. `get_context` writes `context_size()` bytes; a core without
  // context copies has size 0.
  virtual Uint32 context_size() const { return 0; }
  virtual void get_context(Uint8* buffer) const { (void)buffer; }
  virtual void set_context(const Uint8* buffer) { (void)buffer; }

  // Texts for a register viewer and a disassembler; the defaults say there are none.
  virtual std::string info(int index) const { return index == 0 ? "<NO INFO FUNCTION AVAILABLE>" : ""; }
  virtual std::string dasm(Uint32 address) const {
    (void)address;
    return "<DASM NOT AVAILABLE>";
  }
};
