#include "machine/cpu_cores.h"

#include <cstring>

#include "cpu/cop421/cop421.h"
#include "cpu/m6502/m6502.h"
#include "cpu/m6809/m6809.h"
#include "cpu/x86/i86/i86.h"
#include "cpu/z80/z80.h"

namespace {
constexpr int type_count = 7;

// Indexed by cpu::type value. The cores join this table as they join the tree.
const cpu_core_kind* core_rows[type_count] = {
    nullptr, &z80_core_kind, nullptr, &m6809_core_kind, &m6502_core_kind, &cop421_core_kind, &i86_core_kind};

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

const cpu_core_kind* cpu_core_for(cpu::type type) {
  return cpu_type_names_core(type) ? core_rows[int(type)] : nullptr;
}

const cpu_core_kind* cpu_core_install(cpu::type type, const cpu_core_kind* kind) {
  if (!cpu_type_names_core(type)) return nullptr;
  const cpu_core_kind* previous = core_rows[int(type)];
  core_rows[int(type)] = kind;
  return previous;
}

Uint32 cpu_generic_elapsed_cycles(void*) { return 0; }

const char* cpu_generic_info(void*, const void*, int index) { return index == 0 ? "<NO INFO FUNCTION AVAILABLE>" : ""; }

Uint32 cpu_generic_dasm(void*, char* buffer, Uint32) {
  std::strcpy(buffer, "<DASM NOT AVAILABLE>");
  return 1;
}

void cpu_generic_select(void*) {}
