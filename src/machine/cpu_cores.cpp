/*
 * Maps CPU types to core function tables and adapts such a core to the cpu_core interface,
 * forwarding calls through optional pointers with the core's self pointer. A missing pointer makes
 * the call do nothing, or return 0 or the base class's answer. Rows start null and change only
 * through cpu_core_install.
 */
#include "machine/cpu_cores.h"


namespace {
// Each type the switch below accepts needs a value under 7, since it then indexes the table
// directly.
constexpr int type_count = 7;

// Indexed by cpu::type value: the cores that still take a table. A core derived from cpu_core has
// no row; its boards hand the scheduler their CPU objects.
const cpu_core_kind* core_rows[type_count] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

bool cpu_type_names_core(cpu::type type) {
  switch (type) {
    case cpu::type::Z80:
    case cpu::type::M6809:
    case cpu::type::M6502:
    case cpu::type::COP421:
    case cpu::type::I86:
      return true;
  }
  return false;
}

const cpu_core_kind* cpu_core_for(cpu::type type) {
  return cpu_type_names_core(type) ? core_rows[int(type)] : nullptr;
}

// Returns the replaced row so a caller can restore it; null means either an empty row or a refused
// type.
const cpu_core_kind* cpu_core_install(cpu::type type, const cpu_core_kind* kind) {
  if (!cpu_type_names_core(type)) return nullptr;
  const cpu_core_kind* previous = core_rows[int(type)];
  core_rows[int(type)] = kind;
  return previous;
}

kind_cpu::~kind_cpu() {
  if (kind_.destroy) kind_.destroy(ops_.self);
}

void kind_cpu::init() {
  if (ops_.init) ops_.init(ops_.self);
}

void kind_cpu::shutdown() {
  if (ops_.shutdown) ops_.shutdown(ops_.self);
}

// The scheduler's set_event records this as the arming cycle: with 0, an event armed at cycle 30
// of a 100-cycle run has 100 cycles elapsed afterwards, not 70.
Uint32 kind_cpu::elapsed_cycles() const { return ops_.elapsed_cycles ? ops_.elapsed_cycles(ops_.self) : 0; }

void kind_cpu::set_pc(Uint32 pc) {
  if (ops_.set_pc) ops_.set_pc(ops_.self, pc);
}

void kind_cpu::get_context(Uint8* buffer) const {
  if (ops_.get_context) ops_.get_context(ops_.self, buffer);
}

void kind_cpu::set_context(const Uint8* buffer) {
  if (ops_.set_context) ops_.set_context(ops_.self, buffer);
}

std::string kind_cpu::info(int index) const {
  return ops_.info ? ops_.info(ops_.self, nullptr, index) : cpu_core::info(index);
}

std::string kind_cpu::dasm(Uint32 address) const {
  if (!ops_.dasm) return cpu_core::dasm(address);
  // The core isn't told the size, so its text and terminating zero must fit in 160 bytes.
  char buffer[160];
  ops_.dasm(ops_.self, buffer, address);
  return buffer;
}

void kind_cpu::select() {
  if (ops_.select) ops_.select(ops_.self);
}
