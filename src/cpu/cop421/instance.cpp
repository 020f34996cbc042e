// One COP421: its program memory, reset and ports.
#include "cpu/cop421/state.h"

cop421_cpu::cop421_cpu() : state_(std::make_unique<cop421::state>()) {}
cop421_cpu::~cop421_cpu() = default;

void cop421_cpu::reset() {
  cop421::state& s = *state_;
  s.pc = 0;
  for (Uint32& level : s.stack) level = 0;
  // With EN at 0, the next instruction shifts SIO and reads L.
  s.a = s.br = s.bd = s.c = s.en = s.g = 0;
}

// Keeps only the pointer, so the program must stay valid while execute runs.
void cop421_cpu::set_memory(Uint8* program) { state_->program = program; }
// Can overshoot by one: execute(1) returns 2 after a two-byte instruction.
Uint32 cop421_cpu::execute(Uint32 cycles) { return cop421::run(*state_, cycles); }
Uint32 cop421_cpu::pc() const { return state_->pc; }
void cop421_cpu::set_ports(const cop421_ports& ports) { state_->ports = ports; }
