// A board's CPU object as the scheduler runs it, typed, for tests that look inside a driver's
// CPU: null when no CPU has that id or it is of another core.
#pragma once
#include "machine/cpu.h"

template <typename Core>
Core* scheduled_cpu(Uint8 id) {
  cpu_record* c = cpu_find(id);
  return c ? dynamic_cast<Core*>(c->core) : nullptr;
}
