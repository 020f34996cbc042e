#include "machine/cpu_cores.h"

#include <cstring>

#include "cpu/z80/z80.h"
#include "machine/game.h"

namespace {
constexpr int type_count = 7;

// The Z80 reaches its board's memory map and ports through the game that added it.
Uint8 z80_board_mem_read(void* board, Uint16 address) { return static_cast<game*>(board)->cpu_mem_read(address); }
void z80_board_mem_write(void* board, Uint16 address, Uint8 value) {
  static_cast<game*>(board)->cpu_mem_write(address, value);
}
Uint8 z80_board_port_read(void* board, Uint16 port) { return static_cast<game*>(board)->port_read(port); }
void z80_board_port_write(void* board, Uint16 port, Uint8 value) { static_cast<game*>(board)->port_write(port, value); }

// Every Z80 added starts with the acknowledge callbacks that simply clear the line (drivers may
// install their own afterwards) and with the running game as its board.
void z80_on_add() {
  z80_set_irq_ack_callback(z80_default_irq_ack);
  z80_set_nmi_ack_callback(z80_default_nmi_ack);
  if (active_game)
    z80_set_bus({z80_board_mem_read, z80_board_mem_write, z80_board_port_read, z80_board_port_write, active_game});
}

const cpu_core_ops z80_row = {
    z80_reset,   nullptr,     z80_set_memory, z80_execute, z80_get_context, z80_set_context, z80_get_pc,
    z80_set_pc,  z80_get_elapsed_cycles, z80_reset, z80_info, z80_dasm, sizeof(z80_context), z80_on_add};

// Indexed by cpu::type value. The cores join this table as they join the tree.
const cpu_core_ops* core_rows[type_count] = {nullptr, &z80_row};

}  // namespace

bool cpu_type_names_core(cpu::type type) {
  switch (type) {
    case cpu::type::Z80:
    case cpu::type::M6809:
    case cpu::type::M6502:
    case cpu::type::COP421:
    case cpu::type::I86:
      return true;
  }
  return false;
}

const cpu_core_ops* cpu_core_for(cpu::type type) {
  return cpu_type_names_core(type) ? core_rows[int(type)] : nullptr;
}

const cpu_core_ops* cpu_core_install(cpu::type type, const cpu_core_ops* ops) {
  if (!cpu_type_names_core(type)) return nullptr;
  const cpu_core_ops* previous = core_rows[int(type)];
  core_rows[int(type)] = ops;
  return previous;
}

Uint32 cpu_generic_elapsed_cycles() { return 0; }

const char* cpu_generic_info(const void*, int index) { return index == 0 ? "<NO INFO FUNCTION AVAILABLE>" : ""; }

Uint32 cpu_generic_dasm(char* buffer, Uint32) {
  std::strcpy(buffer, "<DASM NOT AVAILABLE>");
  return 1;
}
