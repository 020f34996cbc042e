// One 6809: making it on its board's bus, reset, its contexts, register text and requests.
#include <cstdio>
#include <cstring>

#include "cpu/m6809/state.h"

namespace m6809 {

namespace {

constexpr Uint32 vector_reset = 0xFFFE;
constexpr Uint32 default_trap_opcode = 0x12;  // NOP

// Without a board's memory handlers, data goes to the memory array (none yet: reads give 0).
Uint8 array_read(void* self, Uint16 address) {
  // The constructor passes the state itself as the board pointer for these two fallbacks, so they
  // follow a later set_memory().
  const state& c = *static_cast<const state*>(self);
  return c.memory ? c.memory[address] : 0;
}
void array_write(void* self, Uint16 address, Uint8 value) {
  state& c = *static_cast<state*>(self);
  if (c.memory) c.memory[address] = value;
}

Uint32 default_trap(void*, m6809_context*) { return default_trap_opcode; }

}  // namespace

void get_context(const state& c, m6809_context* context) {
  *context = {build_cc(c), c.dp, c.a, c.b, c.x, c.y, c.u, c.s, c.pc, c.cycles, c.threshold};
}

// Only registers named in mask change. They are cut to their width because the state holds them in
// 32-bit words, where stray high bits would reach later arithmetic and addresses.
void set_context(state& c, const m6809_context* context, unsigned mask) {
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

}  // namespace m6809

using m6809::state;

m6809_cpu::m6809_cpu(const cpu_bus& bus) : state_(std::make_unique<state>()) {
  state& c = *state_;
  // Reads and writes fall back separately, so a board may supply just one handler; &c stays valid
  // because the state is on the heap.
  c.read = bus.mem_read ? bus.mem_read : m6809::array_read;
  c.read_board = bus.mem_read ? bus.board : &c;
  c.write = bus.mem_write ? bus.mem_write : m6809::array_write;
  c.write_board = bus.mem_write ? bus.board : &c;
  c.trap = m6809::default_trap;
}

m6809_cpu::~m6809_cpu() = default;

void m6809_cpu::init() {
  state_->cycles = 0;
  // The highest threshold keeps a cycle callback quiet until a lower one is set; reset() leaves it
  // and the cycle count alone.
  state_->threshold = 0xFFFFFFFF;
  reset();
}

void m6809_cpu::reset() {
  state& c = *state_;
  c.flag_bits |= m6809::cc_f | m6809::cc_i;
  c.dp = 0;
  // The vector is read at this moment, so the board's memory must be in place first; A, B, X, Y, U
  // and S keep their values.
  c.pc = m6809::read16(c, m6809::vector_reset);
  c.nmi_pending = c.firq_pending = c.irq_pending = 0;
}

void m6809_cpu::set_memory(Uint8* memory) { state_->memory = memory; }
// Whole instructions run, so the result can pass the request: asking for 10 cycles of 4-cycle
// instructions returns 12. Zero runs nothing.
Uint32 m6809_cpu::execute(Uint32 cycles) { return m6809::run(*state_, cycles); }
Uint32 m6809_cpu::pc() const { return state_->pc; }

void m6809_cpu::get_context(Uint8* buffer) const {
  m6809_context context;
  get_context(&context);
  std::memcpy(buffer, &context, sizeof context);
}

void m6809_cpu::set_context(const Uint8* buffer) {
  m6809_context context;
  std::memcpy(&context, buffer, sizeof context);
  set_context(&context, m6809_set_all);
}

void m6809_cpu::get_context(m6809_context* context) const { m6809::get_context(*state_, context); }
void m6809_cpu::set_context(const m6809_context* context, unsigned mask) { m6809::set_context(*state_, context, mask); }

std::string m6809_cpu::info(int index) const {
  const state& c = *state_;
  char text[16] = "";
  switch (index) {
    case 0: std::snprintf(text, sizeof text, "PC:%04X", c.pc); break;
    case 1: std::snprintf(text, sizeof text, " A:%02X", c.a); break;
    case 2: std::snprintf(text, sizeof text, " B:%02X", c.b); break;
    // %02X sets a minimum width: X at 0x1234 prints four digits, at 0x12 two.
    case 3: std::snprintf(text, sizeof text, " X:%02X", c.x); break;
    case 4: std::snprintf(text, sizeof text, " Y:%02X", c.y); break;
    case 5: std::snprintf(text, sizeof text, " U:%02X", c.u); break;
    case 6: std::snprintf(text, sizeof text, " S:%02X", c.s); break;
    case 7: std::snprintf(text, sizeof text, "CC:%04X", m6809::build_cc(c)); break;
    default: break;
  }
  return text;
}

// Callers raise a request through the reference; run() looks at all three before each instruction
// and clears only the one it takes.
Sint32& m6809_cpu::nmi_pending() { return state_->nmi_pending; }
Sint32& m6809_cpu::firq_pending() { return state_->firq_pending; }
Sint32& m6809_cpu::irq_pending() { return state_->irq_pending; }

void m6809_cpu::set_cycle_callback(Uint32 threshold, void (*callback)(void*), void* argument) {
  state& c = *state_;
  // This is compared with the running total, not with the cycles of one call; once it is reached,
  // the callback comes before each instruction until the threshold is raised.
  c.threshold = threshold;
  c.cycle_callback = callback;
  c.cycle_argument = argument;
}

void m6809_cpu::set_trap(m6809_trap_fn trap, void* argument) {
  state& c = *state_;
  // op_trap calls this pointer without a check, so null must become the default.
  c.trap = trap ? trap : m6809::default_trap;
  c.trap_argument = argument;
}
