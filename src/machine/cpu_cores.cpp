#include "machine/cpu_cores.h"

#include <cstring>

namespace {
constexpr int type_count = 7;

// Indexed by cpu::type value. The cores join this table as they join the tree.
const cpu_core_ops* core_rows[type_count] = {};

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

const char* cpu_generic_info(void*, int index) { return index == 0 ? "<NO INFO FUNCTION AVAILABLE>" : ""; }

Uint32 cpu_generic_dasm(char* buffer, Uint32) {
  std::strcpy(buffer, "<DASM NOT AVAILABLE>");
  return 1;
}
