// Making, resetting and selecting 6809 instances; their contexts, register text and the
// operations the scheduler calls.
#include <cstdio>
#include <cstring>
#include <new>

#include "cpu/m6809/state.h"
#include "ground/log.h"

namespace m6809 {

namespace {

constexpr Uint32 vector_reset = 0xFFFE;
constexpr Uint32 default_trap_opcode = 0x12;  // NOP

state* selected = nullptr;
// Requests made while no instance is selected land here and reach no CPU.
Sint32 unselected_request = 0;

// Without a board's memory handlers, data goes to the memory array (none yet: reads give 0).
Uint8 array_read(void* self, Uint16 address) {
  const state& c = of(self);
  return c.memory ? c.memory[address] : 0;
}
void array_write(void* self, Uint16 address, Uint8 value) {
  state& c = of(self);
  if (c.memory) c.memory[address] = value;
}

Uint32 default_trap(void*, m6809_context*) { return default_trap_opcode; }

// F and I are set, E keeps its value, DP is cleared and PC comes from the reset vector; the
// other registers and condition codes are left as they were.
void m6809_reset(void* self) {
  state& c = of(self);
  c.flag_bits |= cc_f | cc_i;
  c.dp = 0;
  c.pc = read16(c, vector_reset);
  c.nmi_pending = c.firq_pending = c.irq_pending = 0;
}

void m6809_init(void* self) {
  state& c = of(self);
  c.cycles = 0;
  c.threshold = 0xFFFFFFFF;
  m6809_reset(self);
}

void m6809_set_memory(void* self, Uint8* memory) { of(self).memory = memory; }
Uint32 m6809_get_pc(void* self) { return of(self).pc; }
void select(void* self) { selected = &of(self); }

Uint32 get_context(void* self, Uint8* buffer) {
  m6809_context context;
  m6809_get_context(self, &context);
  std::memcpy(buffer, &context, sizeof context);
  return sizeof context;
}

void set_context(void* self, const Uint8* buffer) {
  m6809_context context;
  std::memcpy(&context, buffer, sizeof context);
  m6809_set_context(self, &context, m6809_set_all);
}

const char* m6809_info(void* self, const void*, int index) {
  state& c = of(self);
  char* text = c.info_text;
  const size_t size = sizeof c.info_text;
  text[0] = '\0';
  switch (index) {
    case 0: std::snprintf(text, size, "PC:%04X", c.pc); break;
    case 1: std::snprintf(text, size, " A:%02X", c.a); break;
    case 2: std::snprintf(text, size, " B:%02X", c.b); break;
    case 3: std::snprintf(text, size, " X:%02X", c.x); break;
    case 4: std::snprintf(text, size, " Y:%02X", c.y); break;
    case 5: std::snprintf(text, size, " U:%02X", c.u); break;
    case 6: std::snprintf(text, size, " S:%02X", c.s); break;
    case 7: std::snprintf(text, size, "CC:%04X", build_cc(c)); break;
    default: break;
  }
  return text;
}

cpu_core_ops create(const cpu_bus& bus) {
  state* c = new (std::nothrow) state;
  if (!c) {
    LOGE("6809: no memory for a new CPU instance");
    return {};
  }
  c->read = bus.mem_read ? bus.mem_read : array_read;
  c->read_board = bus.mem_read ? bus.board : c;
  c->write = bus.mem_write ? bus.mem_write : array_write;
  c->write_board = bus.mem_write ? bus.board : c;
  c->trap = default_trap;
  return {
      .self = c,
      .init = m6809_init,
      .set_memory = m6809_set_memory,
      .execute = m6809_execute,
      .get_context = get_context,
      .set_context = set_context,
      .get_pc = m6809_get_pc,
      .reset = m6809_reset,
      .info = m6809_info,
      .select = select,
      .context_size = sizeof(m6809_context),
  };
}

void destroy(void* self) {
  if (selected == self) selected = nullptr;
  delete &of(self);
}

Sint32& request(Sint32 state::*which) { return selected ? selected->*which : unselected_request; }

}  // namespace

}  // namespace m6809

using namespace m6809;

const cpu_core_kind m6809_core_kind = {.create = m6809::create, .destroy = m6809::destroy};

Sint32& m6809_nmi_pending() { return request(&state::nmi_pending); }
Sint32& m6809_firq_pending() { return request(&state::firq_pending); }
Sint32& m6809_irq_pending() { return request(&state::irq_pending); }

void m6809_get_context(void* self, m6809_context* context) {
  const state& c = of(self);
  *context = {build_cc(c), c.dp, c.a, c.b, c.x, c.y, c.u, c.s, c.pc, c.cycles, c.threshold};
}

void m6809_set_context(void* self, const m6809_context* context, unsigned mask) {
  state& c = of(self);
  if (mask & m6809_set_cc) write_cc(c, context->cc);
  if (mask & m6809_set_dp) c.dp = context->dp & 0xFF;
  if (mask & m6809_set_a) c.a = context->a & 0xFF;
  if (mask & m6809_set_b) c.b = context->b & 0xFF;
  if (mask & m6809_set_x) c.x = context->x & 0xFFFF;
  if (mask & m6809_set_y) c.y = context->y & 0xFFFF;
  if (mask & m6809_set_u) c.u = context->u & 0xFFFF;
  if (mask & m6809_set_s) c.s = context->s & 0xFFFF;
  if (mask & m6809_set_pc) c.pc = context->pc & 0xFFFF;
  if (mask & m6809_set_cycles) c.cycles = context->cycles;
  if (mask & m6809_set_threshold) c.threshold = context->threshold;
}

void m6809_set_cycle_callback(void* self, Uint32 threshold, void (*callback)(void*), void* argument) {
  state& c = of(self);
  c.threshold = threshold;
  c.cycle_callback = callback;
  c.cycle_argument = argument;
}

void m6809_set_trap(void* self, m6809_trap_fn trap, void* argument) {
  state& c = of(self);
  c.trap = trap ? trap : default_trap;
  c.trap_argument = argument;
}

void m6809_module_reset() {
  selected = nullptr;
  unselected_request = 0;
}
