// The Z80 core. Each Z80 of a board is one `z80_cpu` object with its own registers, lines, cycle
// counters, memory array, bus and acknowledge callbacks; the scheduler makes one per CPU through
// `z80_core_kind`. The board is reached only through the bus callbacks (data memory and ports)
// and the two interrupt-acknowledge callbacks.
//
// The free functions below act on the selected Z80: the scheduler selects a CPU before its slice,
// its interrupt delivery and its operations, so a driver's `z80_set_irq_line(1)` in `do_irq`
// reaches the CPU the interrupt is for. A driver that wants one particular Z80 at another time
// asks the scheduler for its object (`cpu_z80`) and uses the members.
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

using z80_irq_ack_fn = int (*)(int line);  // returns the byte the board puts on the data bus
using z80_nmi_ack_fn = int (*)();          // result ignored

int z80_default_irq_ack(int line);
int z80_default_nmi_ack();

// One board access: the callback and the board pointer it is called with.
template <typename Fn>
struct z80_hook {
  Fn call;
  void* board;
};
using z80_read_hook = z80_hook<Uint8 (*)(void*, Uint16)>;
using z80_write_hook = z80_hook<void (*)(void*, Uint16, Uint8)>;

struct z80_cpu {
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
  z80_nmi_ack_fn nmi_ack = z80_default_nmi_ack;

  // Starts with the acknowledge callbacks that simply clear the line and with `bus` as its board.
  explicit z80_cpu(const cpu_bus& bus = {});
  ~z80_cpu();  // a selected Z80 is deselected
  z80_cpu(const z80_cpu&) = delete;
  z80_cpu& operator=(const z80_cpu&) = delete;

  // Data accesses go to the bus; a null memory callback falls back to the memory array, null port
  // callbacks read 0 and drop writes.
  void set_bus(const cpu_bus& bus);
  void set_memory(Uint8* array) { memory = array; }

  // Runs whole instructions until at least `cycles` have passed; returns the cycles run.
  Uint32 execute(Uint32 cycles);
  // PC 0, the other main registers 0xFFFF, the alternates 0, I, R, IM and both IFFs 0, not
  // halted; the lines and the EI-pending flag keep their values.
  void reset();

  void set_irq_line(int state) { regs.irq_line = static_cast<Uint8>(state); }
  void set_nmi_line(int state) { regs.nmi_line = static_cast<Uint8>(state); }
  // A null callback puts the default back.
  void set_irq_ack_callback(z80_irq_ack_fn callback) { irq_ack = callback ? callback : z80_default_irq_ack; }
  void set_nmi_ack_callback(z80_nmi_ack_fn callback) { nmi_ack = callback ? callback : z80_default_nmi_ack; }

  // Copies of the register block, lines and EI-pending flag included.
  Uint32 get_context(Uint8* buffer) const;
  void set_context(const Uint8* buffer);

  // Register access by index: 0 PC, 1 SP, 2 AF, 3 AF', 4 HL, 5 HL', 6 DE, 7 DE', 8 BC, 9 BC',
  // 10 IX, 11 IY. Other indexes read 0 and store nothing.
  Uint16 get_reg(int index) const;
  void set_reg(int index, Uint16 value);
};

// The Z80 as a kind of CPU the scheduler makes instances of.
extern const cpu_core_kind z80_core_kind;

// Makes `cpu` (or none) the Z80 the free functions act on; the scheduler's `select` operation.
void z80_select(z80_cpu* cpu);
z80_cpu* z80_selected();

// The free functions act on the selected Z80. With none selected, the queries answer 0 and the
// other calls do nothing.
Uint32 z80_execute(Uint32 cycles);
Uint32 z80_get_context(Uint8* buffer);
void z80_set_context(const Uint8* buffer);
Uint32 z80_get_elapsed_cycles();
Uint32 z80_get_pc();
void z80_set_pc(Uint32 pc);
Uint16 z80_get_sp();
void z80_set_sp(Uint16 sp);
void z80_reset();
void z80_set_memory(Uint8* memory);
const char* z80_info(const void* context, int index);
Uint32 z80_dasm(char* buffer, Uint32 address);
void z80_set_irq_line(int state);
void z80_set_nmi_line(int state);
void z80_set_irq_ack_callback(z80_irq_ack_fn callback);
void z80_set_nmi_ack_callback(z80_nmi_ack_fn callback);
Uint16 z80_get_reg(int index);
void z80_set_reg(int index, Uint16 value);

// Puts the module back to its load-time state: no Z80 selected, the register text empty. The
// objects themselves belong to the scheduler, which destroys them before this runs.
void z80_module_reset();
