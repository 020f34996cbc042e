// Making, binding and selecting 6502 instances, and the operations the scheduler calls on them.
#include <cstring>
#include <new>

#include "cpu/m6502/state.h"
#include "ground/log.h"

m6502_cpu* m6502_selected = nullptr;

namespace {

m6502_cpu& cpu_of(void* self) { return *static_cast<m6502_cpu*>(self); }

void use_detached_memory(m6502_cpu& cpu) { cpu.memory = cpu.detached_memory; }

// A CPU record without a memory array leaves the CPU on a zeroed block of its own, so nothing it
// runs can reach outside memory.
void set_memory(void* self, Uint8* memory) {
  m6502_cpu& cpu = cpu_of(self);
  if (!memory) {
    LOGW("6502: no memory array was given; the CPU runs on an empty one of its own");
    use_detached_memory(cpu);
    return;
  }
  cpu.memory = memory;
}

// Start-up: a reset from the vectors of the memory the CPU has. The scheduler starts a CPU before
// it hands over the board's array, so this may read the CPU's own empty block; the scheduler's
// reset that follows reads the board's vectors.
void init(void* self) { m6502::reset(cpu_of(self)); }

// The board's run has ended: its free functions no longer reach this CPU.
void shutdown(void* self) {
  if (m6502_selected == self) m6502_selected = nullptr;
}

Uint32 execute(void* self, Uint32 cycles) { return m6502::execute(cpu_of(self), cycles); }

Uint32 get_context(void* self, Uint8* buffer) {
  std::memcpy(buffer, &cpu_of(self).regs, sizeof(m6502_context));
  return sizeof(m6502_context);
}

// A loaded context is a fresh start for a jammed CPU: the JAM runs (and jams) again if PC is on it.
void set_context(void* self, const Uint8* buffer) {
  m6502_context& r = cpu_of(self).regs;
  std::memcpy(&r, buffer, sizeof r);
  r.pc &= 0xFFFF;
  r.jammed = 0;
}

Uint32 get_pc(void* self) { return cpu_of(self).regs.pc; }
Uint32 elapsed_cycles(void* self) { return cpu_of(self).regs.total_cycles - cpu_of(self).entry_total; }
void reset(void* self) { m6502::reset(cpu_of(self)); }
void select(void* self) { m6502_selected = &cpu_of(self); }

cpu_core_ops create(const cpu_bus& bus) {
  auto* cpu = new (std::nothrow) m6502_cpu;
  if (!cpu) {
    LOGE("6502: out of memory for a new CPU");
    return {};
  }
  cpu->bus = bus;
  use_detached_memory(*cpu);
  return {.self = cpu,
          .init = init,
          .shutdown = shutdown,
          .set_memory = set_memory,
          .execute = execute,
          .get_context = get_context,
          .set_context = set_context,
          .get_pc = get_pc,
          .set_pc = nullptr,  // PC comes from the reset vector, never from the CPU record
          .elapsed_cycles = elapsed_cycles,
          .reset = reset,
          .info = m6502::info,
          .dasm = nullptr,
          .select = select,
          .context_size = sizeof(m6502_context)};
}

void destroy(void* self) {
  if (m6502_selected == self) m6502_selected = nullptr;
  delete &cpu_of(self);
}

}  // namespace

const cpu_core_kind m6502_core_kind = {.create = create, .destroy = destroy};

namespace m6502 {

void reset(m6502_cpu& cpu) {
  m6502_context& r = cpu.regs;
  r.p = U | I | Z;
  r.burn_cycles = reset_cycles;
  r.pc = array_word(cpu.memory, reset_vector);
  r.irq_pending = 0;
  r.jammed = 0;
  cpu.jam_reported = false;
}

}  // namespace m6502

// The board-facing register access acts on the selected CPU.
void m6502_reset() {
  if (m6502_selected) m6502::reset(*m6502_selected);
}

Uint32 m6502_get_pc() { return m6502_selected ? get_pc(m6502_selected) : 0; }

void m6502_get_context(m6502_context* out) {
  if (m6502_selected) get_context(m6502_selected, reinterpret_cast<Uint8*>(out));
}

void m6502_set_context(const m6502_context* in) {
  if (m6502_selected) set_context(m6502_selected, reinterpret_cast<const Uint8*>(in));
}

Uint32 m6502_get_elapsed_cycles() { return m6502_selected ? elapsed_cycles(m6502_selected) : 0; }

Uint32 m6502_get_total_cycles(bool reset) {
  if (!m6502_selected) return 0;
  Uint32 total = m6502_selected->regs.total_cycles;
  if (reset) m6502_selected->regs.total_cycles = 0;
  return total;
}

void m6502_burn(int cycles) {
  if (m6502_selected) m6502_selected->regs.burn_cycles += cycles;
}

void m6502_module_reset() { m6502_selected = nullptr; }
