// The CPU cores the scheduler knows, by cpu::type. Each core's row is the kind that makes its
// instances; a type whose core is not part of the build has no row and add_cpu refuses it.
#pragma once
#include "machine/cpu_record.h"

// The row of a type, or null when the type names no core (0, 2, above 6) or its core is absent.
const cpu_core_kind* cpu_core_for(cpu::type type);
bool cpu_type_names_core(cpu::type type);
// Puts a row in place of the type's row and returns the previous one. Tests run the scheduler on
// a scripted core this way; a real core's row is set in cpu_cores.cpp.
const cpu_core_kind* cpu_core_install(cpu::type type, const cpu_core_kind* kind);

// A CPU made by a core that still takes the older table, run through the table's operations; the
// generic answers stand in for the ones the core has not got.
class kind_cpu final : public cpu_core {
 public:
  kind_cpu(const cpu_core_kind& kind, const cpu_core_ops& ops) : kind_(kind), ops_(ops) {}
  ~kind_cpu() override;

  void init() override;
  void shutdown() override;
  void set_memory(Uint8* memory) override { ops_.set_memory(ops_.self, memory); }
  Uint32 execute(Uint32 cycles) override { return ops_.execute(ops_.self, cycles); }
  Uint32 elapsed_cycles() const override;
  void reset() override { ops_.reset(ops_.self); }
  Uint32 pc() const override { return ops_.get_pc ? ops_.get_pc(ops_.self) : 0; }
  void set_pc(Uint32 pc) override;
  Uint32 context_size() const override { return ops_.context_size; }
  void get_context(Uint8* buffer) const override;
  void set_context(const Uint8* buffer) override;
  std::string info(int index) const override;
  std::string dasm(Uint32 address) const override;

  // Makes this CPU the one the core's free functions act on.
  void select();
  void* self() const { return ops_.self; }
  const cpu_core_kind& kind() const { return kind_; }

 private:
  const cpu_core_kind& kind_;
  cpu_core_ops ops_;
};
