// The Z80 core: one live register block shared by every Z80 of a board through context swapping.
// The CPU scheduler drives it through the entry points below; the board is reached only through
// the bus callbacks (data memory and ports) and the two interrupt-acknowledge callbacks.
#pragma once
#include "platform/sdl3.h"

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

// How the core reaches its board: every data access and every port access, one call per byte.
struct z80_bus {
  Uint8 (*mem_read)(void* board, Uint16 address);
  void (*mem_write)(void* board, Uint16 address, Uint8 value);
  Uint8 (*port_read)(void* board, Uint16 port);
  void (*port_write)(void* board, Uint16 port, Uint8 value);
  void* board;
};

using z80_irq_ack_fn = int (*)(int line);  // returns the byte the board puts on the data bus
using z80_nmi_ack_fn = int (*)();          // result ignored

// Scheduler slots.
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

// Interrupt lines and acknowledge callbacks.
void z80_set_irq_line(int state);
void z80_set_nmi_line(int state);
void z80_set_irq_ack_callback(z80_irq_ack_fn callback);
void z80_set_nmi_ack_callback(z80_nmi_ack_fn callback);
int z80_default_irq_ack(int line);
int z80_default_nmi_ack();

// Register access by index: 0 PC, 1 SP, 2 AF, 3 AF', 4 HL, 5 HL', 6 DE, 7 DE', 8 BC, 9 BC', 10 IX,
// 11 IY. Other indexes read 0 and store nothing.
Uint16 z80_get_reg(int index);
void z80_set_reg(int index, Uint16 value);

// The board's bus. Until one is installed, data accesses use the memory array and ports read 0.
void z80_set_bus(const z80_bus& bus);

// Puts every file-scope value of the core back to its load-time state (registers, counters,
// memory pointer, bus and acknowledge callbacks).
void z80_module_reset();
