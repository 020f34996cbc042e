// The 6809 core: a table-driven interpreter of the MC6809 instruction set.
//
// Each `m6809_cpu` object keeps its registers, its lazily kept condition codes, its cycle counter
// and its interrupt requests. Opcodes and the bytes of the opcode stream (post-bytes, offsets,
// addresses) come straight from the memory array handed to `set_memory`, which must hold at least
// 64 KiB; data and immediate operands go through the board's bus. The board holds the object,
// hands it to the scheduler and raises interrupts on it through its pending requests.
#pragma once
#include <memory>

#include "cpu/cpu_core.h"

// A copy of the registers: CC (built from the lazy condition codes), DP, A, B, X, Y, U, S, PC,
// the cycle counter and the cycle callback's threshold.
struct m6809_context {
  Uint32 cc = 0, dp = 0, a = 0, b = 0, x = 0, y = 0, u = 0, s = 0, pc = 0, cycles = 0, threshold = 0;
};

// Which fields m6809_cpu::set_context copies back.
enum : unsigned {
  m6809_set_cc = 0x1,
  m6809_set_dp = 0x2,
  m6809_set_a = 0x4,
  m6809_set_b = 0x8,
  m6809_set_x = 0x10,
  m6809_set_y = 0x20,
  m6809_set_u = 0x40,
  m6809_set_s = 0x80,
  m6809_set_pc = 0x100,
  m6809_set_cycles = 0x200,
  m6809_set_threshold = 0x400,
  m6809_set_all = 0x7FF,
};

// Opcode 0x02 hands the registers to the trap callback and runs the opcode it names: page × 256 +
// opcode, 0 to 0x2FF. The callback may change the registers. The default names NOP (0x12).
using m6809_trap_fn = Uint32 (*)(void* argument, m6809_context* context);

namespace m6809 {
struct state;
}

class m6809_cpu final : public cpu_core {
 public:
  explicit m6809_cpu(const cpu_bus& bus = {});
  ~m6809_cpu() override;

  // Start-up: the cycle counter at 0, no cycle callback threshold, then a reset.
  void init() override;
  void set_memory(Uint8* memory) override;
  Uint32 execute(Uint32 cycles) override;
  // F and I are set, E keeps its value, DP is cleared and PC comes from the reset vector; the
  // other registers and condition codes are left as they were. Pending requests are cleared.
  void reset() override;
  // PC comes from the reset vector, never from the CPU record: set_pc keeps the default.
  Uint32 pc() const override;
  Uint32 context_size() const override { return sizeof(m6809_context); }
  void get_context(Uint8* buffer) const override;
  void set_context(const Uint8* buffer) override;
  std::string info(int index) const override;

  // Interrupt requests: any non-zero value requests the interrupt (drivers store 1); the core
  // clears a request when it takes it, and reset clears all three.
  Sint32& nmi_pending();
  Sint32& firq_pending();
  Sint32& irq_pending();

  void get_context(m6809_context* context) const;
  // Copies back the fields `mask` names.
  void set_context(const m6809_context* context, unsigned mask);

  // Called before an instruction whenever the cycle counter is at or above the threshold.
  void set_cycle_callback(Uint32 threshold, void (*callback)(void*), void* argument);
  // A null trap puts the default back.
  void set_trap(m6809_trap_fn trap, void* argument);

 private:
  std::unique_ptr<m6809::state> state_;
};
