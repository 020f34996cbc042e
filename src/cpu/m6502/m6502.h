// The NMOS 6502 core. Each 6502 of a board is one `m6502_cpu` object, held by the board and handed
// to the scheduler, so two 6502s on one board each keep their own registers, memory array, bus and
// counters.
//
// Memory: instruction bytes, the zero page, the stack page, the vectors and the pointer of
// JMP (indirect) are read and written straight in the CPU's memory array; every data access by
// absolute, indexed or indirect addressing goes to the board through the bus (a null bus callback
// means the memory array). Addresses are 16 bits wide; the array must cover 0x0000-0xFFFF.
#pragma once
#include <cstddef>

#include "cpu/cpu_core.h"

// A copy of one 6502's registers and counters, as the context operations read and write it.
struct m6502_context {
  Uint32 pc;  // 16-bit address; higher bits are dropped when a context is loaded
  Uint8 a;
  Uint8 p;  // packed status: N V 1 B D I Z C from bit 7 down
  Uint8 x;
  Uint8 y;
  Uint8 s;  // the stack is 0x0100 + S
  Uint8 irq_pending;  // 1 while a maskable interrupt waits for I to clear
  Uint8 jammed;       // 1 after a JAM opcode, until a reset or a context load
  Uint8 spare;
  Uint32 total_cycles;  // every cycle run: instructions, interrupt entries, owed cycles paid
  Sint32 burn_cycles;   // cycles owed; the next execute call pays them before any instruction
};

constexpr size_t m6502_address_space = 0x10000;

class m6502_cpu final : public cpu_core {
 public:
  m6502_context regs{};
  Uint32 entry_total = 0;     // the total when the current (or last) execute call began
  Uint8* memory = detached_memory;  // never null: the board's array, or the detached block below
  bool jam_reported = false;  // the warning of a JAM comes once until the next reset
  cpu_bus bus{};
  // What the CPU sees until a board hands over its array (or when it hands over none).
  Uint8 detached_memory[m6502_address_space] = {};

  explicit m6502_cpu(const cpu_bus& board_bus = {}) : bus(board_bus) {}

  // Start-up: a reset from the vectors of the memory the CPU has. The scheduler starts a CPU before
  // it hands over the board's array, so this may read the CPU's own empty block; the scheduler's
  // reset that follows reads the board's vectors.
  void init() override { reset(); }
  // A null array leaves the CPU on a zeroed block of its own, so nothing it runs can reach outside
  // memory.
  void set_memory(Uint8* array) override;
  Uint32 execute(Uint32 cycles) override;
  // Cycles of the current execute call so far (of the last one between calls).
  Uint32 elapsed_cycles() const override { return regs.total_cycles - entry_total; }
  // P = 0x26, PC from 0xFFFC, 6 owed cycles in place of any others, pending IRQ and jam cleared;
  // A, X, Y, S and the total stay.
  void reset() override;
  // PC comes from the reset vector, never from the CPU record: set_pc keeps the default.
  Uint32 pc() const override { return regs.pc; }

  Uint32 context_size() const override { return sizeof(m6502_context); }
  void get_context(Uint8* buffer) const override;
  // A loaded context is a fresh start for a jammed CPU: the JAM runs (and jams) again if PC is on
  // it.
  void set_context(const Uint8* buffer) override;
  m6502_context registers() const { return regs; }
  void set_registers(const m6502_context& context) { set_context(reinterpret_cast<const Uint8*>(&context)); }
  std::string info(int index) const override;

  // Requests a maskable interrupt: ignored while jammed; with I set it is only marked pending and
  // is taken when I clears (at the start of an execute call, or right after CLI or RTI); with I
  // clear PC and P (B clear) are pushed, I is set, PC comes from 0xFFFE and the 7 cycles are owed.
  void irq();
  // Non-maskable interrupt: as a taken IRQ, whatever I says, through the vector at 0xFFFA.
  void nmi();
  // The total; when `reset` is true it starts again from 0 after being read.
  Uint32 total_cycles(bool reset);
  // Adds owed cycles, paid at the start of the next execute call.
  void burn(int cycles) { regs.burn_cycles += cycles; }
};
