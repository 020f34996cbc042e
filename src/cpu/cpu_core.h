// What every CPU core offers the scheduler, and how a core reaches its board.
//
// A core is a kind of object: the scheduler makes one instance per CPU a board declares, binds it
// to the board that declared it, and calls its operations with the instance as `self`. Each
// instance keeps its own registers, memory pointer, bus and cycle counters, so two CPUs of one
// type on one board run side by side without saving or restoring anything between slices.
#pragma once
#include <cstdint>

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
// falls back to its memory array (memory) or reads 0 and drops writes (ports).
struct cpu_bus {
  void* board = nullptr;
  Uint8 (*mem_read)(void* board, Uint16 address) = nullptr;
  void (*mem_write)(void* board, Uint16 address, Uint8 value) = nullptr;
  Uint8 (*mem_read_wide)(void* board, Uint32 address) = nullptr;
  void (*mem_write_wide)(void* board, Uint32 address, Uint8 value) = nullptr;
  Uint8 (*port_read)(void* board, Uint16 port) = nullptr;
  void (*port_write)(void* board, Uint16 port, Uint8 value) = nullptr;
};

// The operations of one CPU instance. `self` is handed back as the first argument of every call.
// Absent operations are null; the scheduler supplies the generic answers for `elapsed_cycles`,
// `info` and `dasm`. `context_size` is the number of bytes `get_context` writes.
struct cpu_core_ops {
  void* self = nullptr;
  void (*init)(void* self) = nullptr;
  void (*shutdown)(void* self) = nullptr;
  void (*set_memory)(void* self, Uint8* mem) = nullptr;
  Uint32 (*execute)(void* self, Uint32 cycles) = nullptr;
  // Copies of the registers for the callers that want them (tests, a debugger); never needed to
  // run several CPUs of one type.
  Uint32 (*get_context)(void* self, Uint8* buffer) = nullptr;
  void (*set_context)(void* self, const Uint8* buffer) = nullptr;
  Uint32 (*get_pc)(void* self) = nullptr;
  void (*set_pc)(void* self, Uint32 pc) = nullptr;
  Uint32 (*elapsed_cycles)(void* self) = nullptr;
  void (*reset)(void* self) = nullptr;
  const char* (*info)(void* self, const void* context, int index) = nullptr;
  Uint32 (*dasm)(void* self, char* buffer, Uint32 address) = nullptr;
  // Makes this instance the one that the core's board-facing free functions act on (a driver's
  // `z80_set_irq_line(1)` inside `do_irq` means the CPU whose slice just ran). The scheduler
  // calls it whenever it moves to another CPU.
  void (*select)(void* self) = nullptr;
  Uint32 context_size = 0;
};

// A core the scheduler can make instances of.
struct cpu_core_kind {
  // Makes the instance of one CPU, bound to its board's bus. Returns its operations with `self`
  // set, or with `self` null when the core cannot make one (it logs why).
  cpu_core_ops (*create)(const cpu_bus& bus) = nullptr;
  void (*destroy)(void* self) = nullptr;
};
