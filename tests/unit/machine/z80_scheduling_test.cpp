// The scheduler with the real Z80 core: two Z80s sharing the core through their saved contexts.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "cpu/z80/z80.h"
#include "machine_fakes.h"

using namespace machine_fakes;

namespace {

// LD HL,0 / loop: INC HL / JR loop  -- 10 T-states once, then 18 per pass.
const Uint8 counting_loop[] = {0x21, 0x00, 0x00, 0x23, 0x18, 0xFD};

Uint16 hl_of(const cpu_record& c) {
  z80_set_context(c.context);
  return z80_get_reg(4);
}

TEST(Z80Scheduling, TwoZ80sSharingTheCoreEachKeepTheirRegisters) {
  const cpu_core_ops* real = cpu_core_for(cpu::type::Z80);
  ASSERT_NE(real, nullptr);
  auto g = std::make_unique<recording_game>();
  install(*g);
  cpu_core_install(cpu::type::Z80, real);
  z80_module_reset();

  static Uint8 mem_a[0x10000], mem_b[0x10000];
  std::copy(std::begin(counting_loop), std::end(counting_loop), mem_a);
  std::copy(std::begin(counting_loop), std::end(counting_loop), mem_b);
  cpu_change_interleave(5);
  cpu_record a = fake_cpu(3579545);
  a.mem = mem_a;
  a.must_copy_context = 1;
  cpu_record b = fake_cpu(3579545 / 2);
  b.mem = mem_b;
  b.must_copy_context = 1;
  add_cpu(&a);
  add_cpu(&b);
  EXPECT_EQ(cpu_find(0)->ops.context_size, 34u);
  cpu_init();
  run_for_ms(*g, 10);

  for (Uint8 id : {0, 1}) {
    const cpu_record& c = *cpu_find(id);
    uint64_t passes = (c.total_cycles - 10) / 18;
    EXPECT_NEAR(double(hl_of(c)), double(passes), 1.0) << int(id);
  }
  EXPECT_NEAR(double(hl_of(*cpu_find(0))) / hl_of(*cpu_find(1)), 2.0, 0.01);

  cpu_shutdown();
  z80_module_reset();
  uninstall();
}

// A board that keeps what its Z80 wrote to memory and ports through the game's handlers.
class port_game : public recording_game {
 public:
  std::vector<std::pair<Uint16, Uint8>> port_writes;
  std::vector<std::pair<Uint16, Uint8>> mem_writes;
  void port_write(Uint16 port, Uint8 value) override { port_writes.push_back({Uint16(port & 0xFF), value}); }
  Uint8 port_read(Uint16) override { return 0x5A; }
  void cpu_mem_write(Uint16 address, Uint8 value) override { mem_writes.push_back({address, value}); }
  using game::cpu_mem_write;
};

TEST(Z80Scheduling, TheZ80ReachesItsBoardThroughTheRunningGame) {
  const cpu_core_ops* real = cpu_core_for(cpu::type::Z80);
  auto g = std::make_unique<port_game>();
  install(*g);
  cpu_core_install(cpu::type::Z80, real);
  z80_module_reset();

  // IN A,(0x20) / OUT (0x10),A / LD (0x8000),A / HALT
  static Uint8 mem[0x10000];
  const Uint8 program[] = {0xDB, 0x20, 0xD3, 0x10, 0x32, 0x00, 0x80, 0x76};
  std::copy(std::begin(program), std::end(program), mem);
  cpu_record c = fake_cpu(3579545);
  c.mem = mem;
  add_cpu(&c);
  cpu_init();
  run_for_ms(*g, 2);

  ASSERT_EQ(g->port_writes.size(), 1u);
  EXPECT_EQ(g->port_writes[0], (std::pair<Uint16, Uint8>{0x10, 0x5A}));
  ASSERT_EQ(g->mem_writes.size(), 1u);
  EXPECT_EQ(g->mem_writes[0], (std::pair<Uint16, Uint8>{0x8000, 0x5A}));

  cpu_shutdown();
  z80_module_reset();
  uninstall();
}

}  // namespace
