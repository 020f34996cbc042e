// A scheduler with the fakes of its neighbours, in which a driver under test is built (with its
// real CPUs) and made the running game; everything is put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "cpu/cop421/cop421.h"
#include "cpu/z80/z80.h"
#include "players/ldv1000.h"
#include "support/scheduled_cpu.h"
#include "unit/machine/machine_fakes.h"

class DriverFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_fakes::install(*placeholder_);
    ldv1000::module_reset();
  }
  void TearDown() override {
    cpu_shutdown();
    active_game = placeholder_.get();
    machine_fakes::uninstall();
    ldv1000::module_reset();
  }
  template <typename Driver>
  void run_as_game(Driver& d) {
    active_game = &d;
  }
  static int z80_irq_line() {
    const z80_cpu* z80 = scheduled_cpu<z80_cpu>(0);
    return z80 ? z80->regs.irq_line : -1;
  }

 private:
  // On the heap: a game holds its whole memory map, and a fixture megabytes long puts the
  // parameter interface of a parameterised test beyond what the sanitizer accepts as an offset.
  std::unique_ptr<machine_fakes::recording_game> placeholder_ = std::make_unique<machine_fakes::recording_game>();
};
