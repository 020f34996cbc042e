// The smallest CPU core: it runs exactly the cycles it is asked for and does nothing else, for
// tests of what lies around the CPUs (the scheduler, the players' timing).
#pragma once
#include "cpu/cpu_core.h"

class idle_cpu final : public cpu_core {
 public:
  void set_memory(Uint8*) override {}
  Uint32 execute(Uint32 cycles) override { return cycles; }
  void reset() override {}
  Uint32 pc() const override { return 0; }
};
