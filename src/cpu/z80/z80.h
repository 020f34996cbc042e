// The Z80 core. Each Z80 of a board is one `z80_cpu` object with its own registers, lines, cycle
// counters, memory array, bus and acknowledge callbacks; the board holds it and hands it to the
// scheduler. The board is reached only through the bus callbacks (data memory and ports) and the
// two interrupt-acknowledge callbacks, each called with the context the board gave with it.
#pragma once
#include "cpu/cpu_core.h"

// A 16-bit register pair whose halves are the same storage (low byte first, as on the chip).
union z80_pair {
  Uint16 w;
  struct {
    Uint8 l, h;
  } b;
};

// The register block; get/set_context copy it byte for byte.
struct z80_context {
  z80_pair pc, sp, af, af_alt, hl, hl_alt, de, de_alt, bc, bc_alt, ix, iy;
  Uint8 i, r;
  Uint8 halted;
  Uint8 im;
  Uint8 iff1, iff2;
  Uint8 irq_line;  // exactly 1 means asserted
  Uint8 nmi_line;  // exactly 1 means asserted
  Uint8 ei_pending;
  Uint8 spare;
};
static_assert(sizeof(z80_context) == 34, "the saved context is 34 bytes");

// The acknowledge callbacks, called with the context given with them when the Z80 accepts an
// interrupt. The IRQ one returns the byte the board puts on the data bus; the NMI one's result is
// ignored.
using z80_irq_ack_fn = int (*)(void* context, int line);
using z80_nmi_ack_fn = int (*)(void* context);

// The acknowledge callbacks a Z80 starts with, called with the Z80 itself as their context: they
// release the line (the IRQ one returns 0xFF, an idle bus).
int z80_default_irq_ack(void* cpu, int line);
int z80_default_nmi_ack(void* cpu);

// One board access: the callback and the board pointer it is called with.
template <typename Fn>
struct z80_hook {
  Fn call;
  void* board;
};
using z80_read_hook = z80_hook<Uint8 (*)(void*, Uint16)>;
using z80_write_hook = z80_hook<void (*)(void*, Uint16, Uint8)>;

class z80_cpu final : public cpu_core {
 public:
  // The hot members first: the instruction loop touches these on every instruction.
  z80_context regs{};
  Uint32 cycle_count = 0;       // cycles of the current (or last) execute call
  Uint32 cycles_requested = 0;  // the budget of the current call
  Uint8* memory = nullptr;      // opcode and immediate bytes are read straight from here
  z80_read_hook mem_read{};
  z80_write_hook mem_write{};
  z80_read_hook port_read{};
  z80_write_hook port_write{};
  z80_irq_ack_fn irq_ack = z80_default_irq_ack;
  void* irq_ack_context = this;
  z80_nmi_ack_fn nmi_ack = z80_default_nmi_ack;
  void* nmi_ack_context = this;

  // Starts with the acknowledge callbacks that simply clear the line and with `bus` as its board.
  explicit z80_cpu(const cpu_bus& bus = {});

  // Data accesses go to the bus; a null memory callback falls back to the memory array, null port
  // callbacks read 0 and drop writes.
  void set_bus(const cpu_bus& bus);
  void set_memory(Uint8* array) override { memory = array; }

  // Runs whole instructions until at least `cycles` have passed; returns the cycles run.
  Uint32 execute(Uint32 cycles) override;
  Uint32 elapsed_cycles() const override { return cycle_count; }
  // PC 0, the other main registers 0xFFFF, the alternates 0, I, R, IM and both IFFs 0, not
  // halted; the lines and the EI-pending flag keep their values.
  void reset() override;
  Uint32 pc() const override { return regs.pc.w; }
  void set_pc(Uint32 pc) override { regs.pc.w = static_cast<Uint16>(pc); }
  Uint16 sp() const { return regs.sp.w; }

  void set_irq_line(int state) { regs.irq_line = static_cast<Uint8>(state); }
  void set_nmi_line(int state) { regs.nmi_line = static_cast<Uint8>(state); }
  // A null callback puts the default back (with this Z80 as its context).
  void set_irq_ack_callback(z80_irq_ack_fn callback, void* context);
  void set_nmi_ack_callback(z80_nmi_ack_fn callback, void* context);

  // Copies of the register block, lines and EI-pending flag included.
  Uint32 context_size() const override { return sizeof(z80_context); }
  void get_context(Uint8* buffer) const override;
  void set_context(const Uint8* buffer) override;

  // Register access by index: 0 PC, 1 SP, 2 AF, 3 AF', 4 HL, 5 HL', 6 DE, 7 DE', 8 BC, 9 BC',
  // 10 IX, 11 IY. Other indexes read 0 and store nothing.
  Uint16 get_reg(int index) const;
  void set_reg(int index, Uint16 value);

  // Register texts by index (0-11 the pairs as get_reg numbers them, 12 R and I, 13 the IFFs,
  // 128 the flags) and the byte at PC, for a debugger.
  std::string info(int index) const override;
  std::string dasm(Uint32 address) const override;
};
