// The 8086 as the scheduler sees it: one object per CPU, its operations called with the object.
#include <new>

#include "cpu/x86/i86/i86.h"
#include "ground/log.h"

namespace {

// The cast from void* adjusts nothing, so `self` must be the very i86_cpu pointer that `create`
// stored, not one converted to the cpu_core base.
i86_cpu& of(void* self) { return *static_cast<i86_cpu*>(self); }

void init(void* self) { of(self).init(); }
void shutdown(void* self) { of(self).shutdown(); }
void set_memory(void* self, Uint8* memory) { of(self).set_memory(memory); }
Uint32 execute(void* self, Uint32 cycles) { return of(self).execute(cycles); }
// The buffer must have room for a whole i86_context; the size returned equals the table's
// `context_size`.
Uint32 get_context(void* self, Uint8* buffer) {
  of(self).get_context(buffer);
  return of(self).context_size();
}
void set_context(void* self, const Uint8* buffer) { of(self).set_context(buffer); }
Uint32 get_pc(void* self) { return of(self).pc(); }
void set_pc(void* self, Uint32 pc) { of(self).set_pc(pc); }
void reset(void* self) { of(self).reset(); }

cpu_core_ops create(const cpu_bus& bus) {
  // A failed allocation yields null instead of throwing; the table is still filled in, so a null
  // `self` is the only sign of failure.
  auto* cpu = new (std::nothrow) i86_cpu(bus);
  if (!cpu) LOGE("no memory for an 8086");
  return {.self = cpu,
          .init = init,
          .shutdown = shutdown,
          .set_memory = set_memory,
          .execute = execute,
          .get_context = get_context,
          .set_context = set_context,
          .get_pc = get_pc,
          .set_pc = set_pc,
          .elapsed_cycles = nullptr,
          .reset = reset,
          .info = nullptr,
          .dasm = nullptr,
          .select = nullptr,
          .context_size = sizeof(i86_context)};
}

// Deleting null does nothing, so the `self` of a failed `create` may be passed here too.
void destroy(void* self) { delete static_cast<i86_cpu*>(self); }

}  // namespace

const cpu_core_kind i86_core_kind = {.create = create, .destroy = destroy};
