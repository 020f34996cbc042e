// The Z80 as the scheduler sees it: one object per CPU, its operations called with the object.
#include <new>

#include "cpu/z80/state.h"
#include "ground/log.h"

namespace {

// The cast is unchecked, so self must be the pointer that create put in the record, or another
// live z80_cpu.
z80_cpu& of(void* self) { return *static_cast<z80_cpu*>(self); }

void reset(void* self) { of(self).reset(); }
void set_memory(void* self, Uint8* memory) { of(self).set_memory(memory); }
Uint32 execute(void* self, Uint32 cycles) { return of(self).execute(cycles); }
Uint32 get_context(void* self, Uint8* buffer) { return of(self).get_context(buffer); }
void set_context(void* self, const Uint8* buffer) { of(self).set_context(buffer); }
Uint32 get_pc(void* self) { return of(self).regs.pc.w; }
// Only the low 16 bits are kept: 0x12345 sets PC to 0x2345.
void set_pc(void* self, Uint32 pc) { of(self).regs.pc.w = static_cast<Uint16>(pc); }
Uint32 elapsed_cycles(void* self) { return of(self).cycle_count; }
const char* info(void* self, const void*, int index) { return z80::info(of(self), index); }
// The last argument is ignored; nothing the caller passes there reaches the disassembler.
Uint32 dasm(void* self, char* buffer, Uint32) { return z80::dasm(of(self), buffer); }
void select(void* self) { z80_select(static_cast<z80_cpu*>(self)); }

// The caller owns the object in .self and gives it back through destroy. When allocation fails the
// record still comes back filled in, with a null self, so test self before calling through it.
cpu_core_ops create(const cpu_bus& bus) {
  auto* cpu = new (std::nothrow) z80_cpu(bus);
  if (!cpu) LOGE("no memory for a Z80");
  // Starting up a Z80 is resetting it.
  return {.self = cpu,
          .init = reset,
          .shutdown = nullptr,
          .set_memory = set_memory,
          .execute = execute,
          .get_context = get_context,
          .set_context = set_context,
          .get_pc = get_pc,
          .set_pc = set_pc,
          .elapsed_cycles = elapsed_cycles,
          .reset = reset,
          .info = info,
          .dasm = dasm,
          .select = select,
          .context_size = sizeof(z80_context)};
}

// Deleting needs the real type for the destructor to run; null is a no-op.
void destroy(void* self) { delete static_cast<z80_cpu*>(self); }

}  // namespace

const cpu_core_kind z80_core_kind = {.create = create, .destroy = destroy};
