// Making, resetting and selecting COP421 instances, and the operations the scheduler calls.
#include <new>

#include "cpu/cop421/state.h"
#include "ground/log.h"

namespace cop421 {

namespace {

state* selected = nullptr;

// PC, the return stack, A, Br, Bd, C, EN and G are cleared. Q, SIO, the L latch, RAM, the skip
// flag and the instruction timer (count and flag) keep their values: the timer keeps its phase.
void cop421_reset(void* self) {
  state& s = of(self);
  s.pc = 0;
  for (Uint32& level : s.stack) level = 0;
  s.a = s.br = s.bd = s.c = s.en = s.g = 0;
}

void cop421_set_memory(void* self, Uint8* program) { of(self).program = program; }
void select(void* self) { selected = &of(self); }

cpu_core_ops create(const cpu_bus&) {
  state* s = new (std::nothrow) state;
  if (!s) {
    LOGE("COP421: no memory for a new CPU instance");
    return {};
  }
  return {
      .self = s,
      .init = cop421_reset,
      .set_memory = cop421_set_memory,
      .execute = cop421_execute,
      .reset = cop421_reset,
      .select = select,
  };
}

void destroy(void* self) {
  if (selected == self) selected = nullptr;
  delete &of(self);
}

}  // namespace

}  // namespace cop421

const cpu_core_kind cop421_core_kind = {.create = cop421::create, .destroy = cop421::destroy};

void cop421_set_ports(const cop421_ports& ports) {
  if (!cop421::selected) {
    LOGE("COP421 ports installed while no COP421 is selected; ignored");
    return;
  }
  cop421::selected->ports = ports;
}

void cop421_module_reset() { cop421::selected = nullptr; }
