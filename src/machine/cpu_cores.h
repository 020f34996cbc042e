// The CPU cores the scheduler knows, by cpu::type. Each core's row is the kind that makes its
// instances; a type whose core is not part of the build has no row and add_cpu refuses it.
#pragma once
#include "machine/cpu_record.h"

// The row of a type, or null when the type names no core (0, 2, above 6) or its core is absent.
const cpu_core_kind* cpu_core_for(cpu::type type);
bool cpu_type_names_core(cpu::type type);
// Puts a row in place of the type's row and returns the previous one. Tests run the scheduler on
// a scripted core this way; a real core's row is set in cpu_cores.cpp.
const cpu_core_kind* cpu_core_install(cpu::type type, const cpu_core_kind* kind);

// Operations every record gets where its core has none.
Uint32 cpu_generic_elapsed_cycles(void* self);
const char* cpu_generic_info(void* self, const void* context, int index);
Uint32 cpu_generic_dasm(void* self, char* buffer, Uint32 address);
void cpu_generic_select(void* self);
