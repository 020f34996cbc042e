#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "machine_fakes.h"
#include "machine/input.h"
#include "machine/input_pump.h"
#include "support/idle_cpu.h"
#include "ground/quit_flag.h"

using namespace machine_fakes;

namespace {

class Scheduler : public ::testing::Test {
 protected:
  recording_game g;
  void SetUp() override { install(g); }
  void TearDown() override { uninstall(); }

  void add(const cpu_record& r) { core().add(r); }
  std::vector<uint64_t> ms_of(bool nmi, unsigned line = 0) {
    std::vector<uint64_t> out;
    for (const interrupt_record& i : g.interrupts)
      if (i.nmi == nmi && (nmi || i.line == line)) out.push_back(i.ms);
    return out;
  }
  // Runs one CPU at 1 MHz in slices of a tenth of a millisecond for 1 ms; `raise` runs inside its
  // first slice.
  void run_one_ms_raising_in_first_slice(const std::function<void()>& raise) {
    cpu_change_interleave(10);
    add(fake_cpu(1000000));
    cpu_init();
    bool raised = false;
    core().during_execute = [&](uint32_t) {
      if (raised) return;
      raised = true;
      raise();
    };
    run_for_ms(g, 1);
    core().during_execute = nullptr;
  }
};

TEST_F(Scheduler, SliceTargetsAtNtscColourburstWithInterleave100) {
  cpu_change_interleave(100);
  add(fake_cpu(3579545));
  cpu_init();
  ASSERT_EQ(cpu_find(0)->cycles_per_slice, 35u);
  run_for_ms(g, 2);

  std::vector<uint32_t> ex = core().executes();
  ASSERT_EQ(ex.size(), 200u);
  uint64_t first_ms = 0;
  for (size_t i = 0; i < 100; ++i) {
    EXPECT_EQ(ex[i], 35u);
    first_ms += ex[i];
  }
  EXPECT_EQ(first_ms, 3500u);
  EXPECT_EQ(ex[100], 114u);  // 3,579 + 35 - 3,500: the first slice of ms 2 catches up
  EXPECT_EQ(cpu_find(0)->total_cycles, 3579u + 100u * 35u);
}

TEST_F(Scheduler, OverrunIsTakenFromTheNextSlice) {
  cpu_change_interleave(4);
  add(fake_cpu(4000000));
  cpu_init();
  core().overrun = 7;
  run_for_ms(g, 1);
  // Each slice runs to 1,000 x s; a slice that overran asks for 7 fewer cycles next time.
  EXPECT_EQ(core().executes(), (std::vector<uint32_t>{1000, 993, 993, 993}));
}

TEST_F(Scheduler, NmiEverySixtiethOfASecondFallsInTheRightMilliseconds) {
  cpu_record r = fake_cpu(1000000);
  r.nmi_period = 16.666666666666668;
  add(r);
  cpu_init();
  EXPECT_EQ(cpu_find(0)->nmi_period_us, 16667u);
  run_for_ms(g, 100);
  EXPECT_EQ(ms_of(true), (std::vector<uint64_t>{17, 34, 51, 67, 84}));
  EXPECT_EQ(cpu_find(0)->nmi_count, 5u);
}

TEST_F(Scheduler, IrqPeriodShorterThanAMillisecondGivesOnePerMillisecond) {
  cpu_record r = fake_cpu(1000000);
  r.irq_period[0] = 0.9375;
  add(r);
  cpu_init();
  EXPECT_EQ(cpu_find(0)->irq_period_us[0], 938u);
  run_for_ms(g, 50);
  std::vector<uint64_t> ms = ms_of(false, 0);
  ASSERT_EQ(ms.size(), 50u);
  for (size_t i = 0; i < ms.size(); ++i) EXPECT_EQ(ms[i], i + 1);
}

struct period_case {
  double period_ms;
  unsigned interleave;
  std::vector<uint64_t> expected_ms;  // first deliveries
};

TEST_F(Scheduler, KthIrqExpiryFallsInPeriodTimesKPlusOne) {
  const period_case cases[] = {{4.0, 1, {5, 9, 13, 17}},
                               {2.5, 10, {3, 6, 8, 11, 13}},
                               {31.42582272, 5, {32, 63, 95}},
                               {16.0, 100, {17, 33, 49}}};
  for (const period_case& c : cases) {
    SCOPED_TRACE(c.period_ms);
    install(g);
    g.interrupts.clear();
    cpu_change_interleave(c.interleave);
    cpu_record r = fake_cpu(2000000);
    r.irq_period[2] = c.period_ms;
    add(r);
    cpu_init();
    run_for_ms(g, c.expected_ms.back());
    EXPECT_EQ(ms_of(false, 2), c.expected_ms);
  }
}

TEST_F(Scheduler, NmiAndIrqInOneSliceAreDeliveredInTwoSlices) {
  run_one_ms_raising_in_first_slice([] {
    cpu_generate_irq(0, 0);
    cpu_generate_nmi(0);
  });
  ASSERT_EQ(g.interrupts.size(), 2u);
  EXPECT_TRUE(g.interrupts[0].nmi);
  EXPECT_EQ(g.interrupts[0].slice, 1u);
  EXPECT_FALSE(g.interrupts[1].nmi);
  EXPECT_EQ(g.interrupts[1].slice, 2u);
}

TEST_F(Scheduler, PendingIrqLinesGoLowestFirstOnePerSlice) {
  run_one_ms_raising_in_first_slice([] {
    cpu_generate_irq(0, 1);
    cpu_generate_irq(0, 0);
    cpu_generate_irq(0, 0);
  });
  ASSERT_EQ(g.interrupts.size(), 3u);
  EXPECT_EQ(g.interrupts[0].line, 0u);
  EXPECT_EQ(g.interrupts[0].slice, 1u);
  EXPECT_EQ(g.interrupts[1].line, 0u);
  EXPECT_EQ(g.interrupts[1].slice, 2u);
  EXPECT_EQ(g.interrupts[2].line, 1u);
  EXPECT_EQ(g.interrupts[2].slice, 3u);
}

TEST_F(Scheduler, EachCpuGetsItsOwnInterruptsAndActiveId) {
  cpu_change_interleave(2);
  cpu_record a = fake_cpu(1000000);
  a.irq_period[0] = 1.0;
  cpu_record b = fake_cpu(500000);
  b.nmi_period = 2.0;
  add(a);
  add(b);
  EXPECT_EQ(cpu_find(0)->id, 0);
  EXPECT_EQ(cpu_find(1)->id, 1);
  cpu_init();
  run_for_ms(g, 4);
  for (const interrupt_record& i : g.interrupts) EXPECT_EQ(i.cpu, i.nmi ? 1 : 0);
  EXPECT_EQ(ms_of(true), (std::vector<uint64_t>{3}));
  EXPECT_EQ(ms_of(false, 0), (std::vector<uint64_t>{2, 3, 4}));
  EXPECT_EQ(cpu_find(0)->total_cycles, 4000u);
  EXPECT_EQ(cpu_find(1)->total_cycles, 2000u);
}

// Events: interleave 1 at 1 MHz, so each millisecond is one slice of 1,000 cycles.
class Events : public Scheduler {
 protected:
  std::vector<uint64_t> fired_at;
  std::function<void()> in_callback;
  static void callback(void* self) {
    auto* t = static_cast<Events*>(self);
    t->fired_at.push_back(cpu_find(0)->total_cycles);
    if (t->in_callback) t->in_callback();
  }
  void SetUp() override {
    Scheduler::SetUp();
    add(fake_cpu(1000000));
    cpu_init();
  }
};

TEST_F(Events, SplitsTheSliceAtTheEventsCycle) {
  set_event(0, 300, callback, this);
  run_for_ms(g, 2);
  EXPECT_EQ(core().executes(), (std::vector<uint32_t>{300, 700, 1000}));
  EXPECT_EQ(fired_at, (std::vector<uint64_t>{300}));
}

TEST_F(Events, RearmedFromItsCallbackFiresAgainInTheSameSlice) {
  int rearm = 2;
  in_callback = [&] {
    if (rearm-- > 0) set_event(0, 200, callback, this);
  };
  set_event(0, 300, callback, this);
  run_for_ms(g, 1);
  EXPECT_EQ(core().executes(), (std::vector<uint32_t>{300, 200, 200, 300}));
  EXPECT_EQ(fired_at, (std::vector<uint64_t>{300, 500, 700}));
}

TEST_F(Events, ZeroCyclesArmsNothingAndASecondArmingReplacesTheFirst) {
  set_event(0, 0, callback, this);
  EXPECT_EQ(cpu_find(0)->event_countdown, 0u);
  set_event(0, 100, callback, this);
  set_event(0, 400, callback, this);
  run_for_ms(g, 1);
  EXPECT_EQ(fired_at, (std::vector<uint64_t>{400}));
}

TEST_F(Events, AnEventDueAtTheSliceEndFiresAfterAnEmptyRunInTheNextSlice) {
  set_event(0, 1000, callback, this);
  run_for_ms(g, 2);
  EXPECT_EQ(core().executes(), (std::vector<uint32_t>{1000, 0, 1000}));
  EXPECT_EQ(fired_at, (std::vector<uint64_t>{1000}));
}

TEST_F(Events, ArmedDuringASliceWithoutOneCountsFromTheSliceEnd) {
  g.on_interrupt = [&] { set_event(0, 250, callback, this); };
  cpu_generate_irq(0, 0);
  run_for_ms(g, 2);
  EXPECT_EQ(core().executes(), (std::vector<uint32_t>{1000, 250, 750}));
  EXPECT_EQ(fired_at, (std::vector<uint64_t>{1250}));
}

// A memory or port handler arming the event from inside a run: `arm_at` maps the index of an
// execute call to the cycle of that call at which the handler runs and the cycles it arms.
struct arm_inside_run {
  size_t call;
  uint32_t at_cycle;
  uint32_t cycles;
};

class EventsArmedInsideARun : public Events {
 protected:
  void arm_during(std::vector<arm_inside_run> arms) {
    core().during_execute = [this, arms, call = size_t(0)](uint32_t) mutable {
      for (const arm_inside_run& a : arms)
        if (a.call == call) {
          core().instance(0).elapsed = a.at_cycle;  // the handler runs this far into the call
          set_event(0, a.cycles, callback, this);
        }
      ++call;
    };
  }
  void TearDown() override {
    core().during_execute = nullptr;
    Events::TearDown();
  }
};

TEST_F(EventsArmedInsideARun, ReplacingTheDueEventCountsFromTheArmingCycle) {
  set_event(0, 300, callback, this);
  arm_during({{0, 100, 500}});  // inside the run up to cycle 300, at cycle 100
  run_for_ms(g, 2);
  // The event due at 300 is replaced and never fires; the new one falls at 100 + 500.
  EXPECT_EQ(core().executes(), (std::vector<uint32_t>{300, 300, 400, 1000}));
  EXPECT_EQ(fired_at, (std::vector<uint64_t>{600}));
}

TEST_F(EventsArmedInsideARun, ArmedInTheRunAfterTheEventCountsFromTheArmingCycle) {
  set_event(0, 2000, callback, this);
  arm_during({{0, 400, 800}});  // the slice's only run, 1,000 cycles
  run_for_ms(g, 2);
  EXPECT_EQ(core().executes(), (std::vector<uint32_t>{1000, 200, 800}));
  EXPECT_EQ(fired_at, (std::vector<uint64_t>{1200}));
}

TEST_F(EventsArmedInsideARun, ArmedInASliceWithoutOneCountsFromTheArmingCycle) {
  arm_during({{0, 400, 800}});
  run_for_ms(g, 2);
  EXPECT_EQ(core().executes(), (std::vector<uint32_t>{1000, 200, 800}));
  EXPECT_EQ(fired_at, (std::vector<uint64_t>{1200}));
}

TEST_F(EventsArmedInsideARun, ArmedTwiceInOneRunKeepsTheLastArming) {
  arm_during({{0, 100, 300}, {0, 600, 700}});
  run_for_ms(g, 2);
  EXPECT_EQ(core().executes(), (std::vector<uint32_t>{1000, 300, 700}));
  EXPECT_EQ(fired_at, (std::vector<uint64_t>{1300}));
}

TEST_F(EventsArmedInsideARun, AnotherCpusArmingCountsFromThatCpusNextRun) {
  add(fake_cpu(1000000));
  cpu_init();
  static std::vector<uint64_t> cpu1_fired_at;
  cpu1_fired_at.clear();
  core().during_execute = [done = false](uint32_t) mutable {
    if (done || cpu_get_active_id() != 0) return;
    done = true;
    core().instance(0).elapsed = 700;
    set_event(1, 500, [](void*) { cpu1_fired_at.push_back(cpu_find(1)->total_cycles); }, nullptr);
  };
  run_for_ms(g, 1);
  EXPECT_EQ(cpu1_fired_at, (std::vector<uint64_t>{500}));
}

// Two CPUs of one type: each is its own object, active during each of its operations, and nothing
// is copied between them.
TEST_F(Scheduler, EachCpuIsItsOwnObjectActiveDuringItsOperations) {
  cpu_change_interleave(3);
  add(fake_cpu(3000000));
  add(fake_cpu(1500000));
  cpu_init();
  run_for_ms(g, 2);
  ASSERT_EQ(core().instances.size(), 2u);
  EXPECT_EQ(core().instance(0).registers, 6000u);  // 2 ms at 3 MHz, counted by its own instance
  EXPECT_EQ(core().instance(1).registers, 3000u);
  cpu_reset();
  cpu_shutdown();
  size_t operations = 0;
  for (const core_call& call : core().calls) {
    EXPECT_EQ(call.instance, call.cpu) << "call " << int(call.kind);
    ++operations;
  }
  // Each: init, memory and PC; reset and PC; six slices; reset and PC; shutdown.
  EXPECT_EQ(operations, 2u * (3 + 2 + 6 + 2 + 1));
  EXPECT_EQ(core().count(core_call::get_context), 0u);
  EXPECT_EQ(core().count(core_call::set_context), 0u);
  EXPECT_EQ(cpu_find(0), nullptr);
}

TEST_F(Scheduler, InitRunsEachInstancesInitOnceAndSetsMemoryAndPc) {
  cpu_record a = fake_cpu(1000000);
  a.initial_pc = 0x1234;
  add(a);
  add(fake_cpu(1000000));
  cpu_init();
  cpu_init();  // a driver's init that calls cpu_init after the base's
  EXPECT_EQ(core().count(core_call::init), 2u);
  EXPECT_EQ(core().count(core_call::set_memory), 4u);
  EXPECT_EQ(core().count(core_call::reset), 4u);
  std::vector<std::pair<core_call::kind_t, uint32_t>> first;  // the first CPU's first three operations
  for (const core_call& call : core().calls)
    if (call.instance == 0 && first.size() < 3) first.push_back({call.kind, call.value});
  EXPECT_EQ(first, (std::vector<std::pair<core_call::kind_t, uint32_t>>{
                       {core_call::init, 0}, {core_call::set_memory, 0}, {core_call::set_pc, 0x1234}}));
}

TEST_F(Scheduler, ShutdownCallsEachCpusShutdownAndEmptiesTheList) {
  add(fake_cpu(1000000));
  add(fake_cpu(1000000));
  cpu_init();
  cpu_shutdown();
  EXPECT_EQ(core().count(core_call::shutdown), 2u);
  EXPECT_EQ(cpu_find(0), nullptr);
  add(fake_cpu(1000000));
  EXPECT_EQ(cpu_find(0)->id, 0);
  EXPECT_EQ(cpu_find(0)->core, &core().instance(2));  // the next game's CPU is its own object
  cpu_init();
  EXPECT_EQ(core().count(core_call::init), 3u);
}

TEST_F(Scheduler, TheSchedulersResetForgetsTheCpusWithoutCallingThem) {
  add(fake_cpu(1000000));
  cpu_init();
  const size_t calls = core().calls.size();
  cpu_reset_globals();
  EXPECT_EQ(core().calls.size(), calls);
  EXPECT_EQ(cpu_find(0), nullptr);
}

TEST_F(Scheduler, AResetInsideASliceLeavesTheRunningCpuActive) {
  add(fake_cpu(1000000));
  add(fake_cpu(1000000));
  cpu_init();
  int active_after_reset = -2;
  core().during_execute = [&](uint32_t) {
    if (cpu_get_active_id() != 0 || active_after_reset != -2) return;
    cpu_reset();  // the board's reset switch, handled by CPU 0's memory map
    active_after_reset = cpu_get_active_id();
  };
  run_for_ms(g, 1);
  EXPECT_EQ(active_after_reset, 0);
  EXPECT_EQ(cpu_get_active_id(), 1);
}

// A driver-shaped board: it holds its CPU and hands it over in its constructor, as every driver
// does.
class board_with_a_cpu : public recording_game {
 public:
  board_with_a_cpu() { add_cpu(record, cpu); }
  cpu_record record = fake_cpu(1000000);
  fake_instance cpu{7};
  cpu_bus bus() { return board_bus(); }
};

TEST_F(Scheduler, ABoardsBusReachesItsMemoryMapAndPorts) {
  board_with_a_cpu board;
  const cpu_bus bus = board.bus();
  EXPECT_EQ(bus.board, &board);
  ASSERT_NE(bus.mem_read, nullptr);
  ASSERT_NE(bus.mem_write, nullptr);
  EXPECT_NE(bus.port_read, nullptr);
  EXPECT_NE(bus.port_write, nullptr);
  bus.mem_write(bus.board, 0x1234, 0x5A);
  EXPECT_EQ(board.memory()[0x1234], 0x5A);
  EXPECT_EQ(bus.mem_read(bus.board, 0x1234), 0x5A);
}

TEST_F(Scheduler, AGameGoingAwayTakesItsCpusOutOfTheSchedule) {
  add(fake_cpu(1000000));
  {
    board_with_a_cpu board;  // never shut down, as after a load that fails
    ASSERT_NE(cpu_find(1), nullptr);
    EXPECT_EQ(cpu_find(1)->core, &board.cpu);
  }
  EXPECT_EQ(cpu_find(1), nullptr);
  ASSERT_NE(cpu_find(0), nullptr);  // another board's CPU stays
  EXPECT_EQ(cpu_find(0)->next, nullptr);
  cpu_init();
  run_for_ms(g, 1);
  EXPECT_EQ(core().instance(0).registers, 1000u);
}

TEST_F(Scheduler, TheCpuJustAddedIsActive) {
  add(fake_cpu(1000000));
  EXPECT_EQ(cpu_get_active_id(), 0);
  add(fake_cpu(1000000));
  EXPECT_EQ(cpu_get_active_id(), 1);
  EXPECT_EQ(cpu_find(0)->core, &core().instance(0));
  EXPECT_EQ(cpu_find(1)->core, &core().instance(1));
}

TEST_F(Scheduler, ARecordWithoutACpuIsRefused) {
  const cpu_record r = fake_cpu(1000000);
  add_cpu(&r, nullptr);
  EXPECT_TRUE(quit_flag_get());
  EXPECT_EQ(cpu_find(0), nullptr);
  EXPECT_TRUE(logged("cpu type 1 was added without a CPU; it is left out"));
}

TEST_F(Scheduler, PauseStackMovesTheTimeBaseOncePerLevel) {
  add(fake_cpu(1000000));
  cpu_init();
  uint32_t base = 0;
  test_clock().now = 100;
  pause_timer();
  test_clock().now = 110;
  pause_timer();
  test_clock().now = 120;
  base = cpu_get_timer_start();
  unpause_timer();
  EXPECT_EQ(cpu_get_timer_start() - base, 10u);
  test_clock().now = 130;
  unpause_timer();
  EXPECT_EQ(cpu_get_timer_start() - base, 40u);
  unpause_timer();
  EXPECT_TRUE(logged("unpause_timer() error : cpu wasn't paused!"));
  EXPECT_EQ(cpu_get_timer_start() - base, 40u);
}

TEST_F(Scheduler, AnOpenPauseHoldsTheLoopUntilItIsClosed) {
  add(fake_cpu(1000000));
  cpu_init();
  // Pause at the end of ms 5's slice; unpause 20 ms of engine time later.
  core().during_execute = [&](uint32_t) {
    if (core().executes().size() == 5) pause_timer();
  };
  uint64_t unpause_at = 0;
  test_clock().on_delay = [&] {
    if (unpause_at == 0 && core().executes().size() == 5) unpause_at = test_clock().now + 20;
    if (unpause_at != 0 && test_clock().now == unpause_at) unpause_timer();
  };
  run_for_ms(g, 40);
  // Paused from engine ms 4 (inside emulated ms 5) to 25: 40 - 21 emulated ms.
  EXPECT_EQ(core().executes().size(), 19u);
}

TEST_F(Scheduler, APausePairInsideOneCallIsInvisibleToTheLoop) {
  add(fake_cpu(1000000));
  cpu_init();
  core().during_execute = [&](uint32_t) {
    if (core().executes().size() != 3) return;
    pause_timer();
    test_clock().now += 50;  // a blocking search
    unpause_timer();
  };
  run_for_ms(g, 60);
  EXPECT_EQ(core().executes().size(), 10u);  // 60 ms of clock, 50 spent in the search
}

TEST_F(Scheduler, APauseLeftOpenByOneRunDoesNotHoldTheNext) {
  add(fake_cpu(1000000));
  cpu_init();
  pause_timer();
  cpu_shutdown();
  cpu_reset_globals();  // the scheduler's reset between two loads
  add(fake_cpu(1000000));
  cpu_init();
  EXPECT_EQ(core().count(core_call::init), 2u);
  run_for_ms(g, 5);
  EXPECT_EQ(core().executes().size(), 5u);
  unpause_timer();
  EXPECT_TRUE(logged("unpause_timer() error : cpu wasn't paused!"));
}

TEST_F(Scheduler, BacklogOfMoreThan33MsIsDropped) {
  add(fake_cpu(1000000));
  cpu_init();
  uint64_t start = test_clock().now;
  uint32_t base_before = 0;
  test_clock().quit_at = start + 200;
  g.run_start_ms = start;
  core().during_execute = [&, start](uint32_t) {
    if (core().executes().size() != 10) return;
    base_before = cpu_get_timer_start();
    EXPECT_EQ(base_before, start);
    test_clock().now += 100;  // a stall: ms 10 ends 109 ms after the base
  };
  cpu_execute();
  // The base moved by e - m = 109 - 10; the run then goes on one ms per ms: 200 - 99 ms.
  EXPECT_EQ(cpu_get_timer_start() - base_before, 99u);
  EXPECT_EQ(core().executes().size(), 101u);
}

TEST_F(Scheduler, BacklogUpTo33MsIsCaughtUpWithoutWaiting) {
  add(fake_cpu(1000000));
  cpu_init();
  uint64_t delays_at_stall = 0;
  core().during_execute = [&](uint32_t) {
    if (core().executes().size() != 10) return;
    test_clock().now += 30;  // ms 10 ends 39 ms after the base: 29 ms behind
    delays_at_stall = test_clock().delays;
  };
  uint64_t start = test_clock().now;
  run_for_ms(g, 60);
  EXPECT_EQ(cpu_get_timer_start(), start);
  EXPECT_EQ(core().executes().size(), 60u);
  // ms 10 to 39 run without a wait; from ms 40 on, one wait per ms again.
  EXPECT_EQ(test_clock().delays - delays_at_stall, 60u - 39u);
}

TEST_F(Scheduler, QuitDuringAMillisecondLetsItFinish) {
  cpu_change_interleave(4);
  add(fake_cpu(1000000));
  cpu_init();
  core().during_execute = [&](uint32_t) {
    if (core().executes().size() == 9) quit_flag_set();  // ms 3, slice 1
  };
  run_for_ms(g, 100);
  EXPECT_EQ(core().executes().size(), 12u);
}

TEST_F(Scheduler, TotalCyclesIncludeTheRunningExecuteCall) {
  add(fake_cpu(1000000));
  cpu_init();
  uint64_t inside = 0;
  core().during_execute = [&](uint32_t) {
    core().instance(0).elapsed = 123;
    inside = cpu_get_total_cycles(0);
  };
  run_for_ms(g, 2);
  EXPECT_EQ(inside, 1000u + 123u);
  EXPECT_EQ(cpu_get_total_cycles(7), 0u);
  EXPECT_EQ(cpu_get_hz(0), 1000000u);
  EXPECT_EQ(cpu_get_hz(7), 0u);
  EXPECT_EQ(cpu_find(7), nullptr);
  EXPECT_EQ(cpu_get_mem(7), nullptr);
}

TEST_F(Scheduler, ChangingPeriodsRecomputesTiming) {
  add(fake_cpu(1000000));
  cpu_change_irq(0, 0, 31.42582272);
  EXPECT_EQ(cpu_find(0)->irq_period_us[0], 31426u);
  cpu_change_nmi(0, 0.5);
  EXPECT_EQ(cpu_find(0)->nmi_period_us, 500u);
  cpu_change_interleave(5);
  EXPECT_EQ(cpu_find(0)->cycles_per_slice, 200u);
}

// The fatal and error reports, each with its effect on the quit flag.
TEST_F(Scheduler, UnknownCpuTypesAreRefused) {
  for (int t : {0, 2, 7, -1}) {
    quit_flag_clear();
    cpu_record r = fake_cpu(1000000);
    r.type = cpu::type(t);
    add(r);
    EXPECT_TRUE(quit_flag_get()) << t;
    EXPECT_EQ(cpu_find(0), nullptr) << t;
  }
  EXPECT_EQ(logged_count("FATAL ERROR : unknown cpu added"), 4u);
}

TEST_F(Scheduler, InterleaveZeroIsRefused) {
  cpu_change_interleave(3);
  cpu_change_interleave(0);
  EXPECT_TRUE(quit_flag_get());
  EXPECT_TRUE(logged("change_interlave got 0, which is illegal.. fix this!"));
  add(fake_cpu(3000000));
  EXPECT_EQ(cpu_find(0)->cycles_per_slice, 1000u);  // still 3 slices
}

TEST_F(Scheduler, NmiChangeForAMissingCpuIsReportedOnStandardError) {
  ::testing::internal::CaptureStderr();
  cpu_change_nmi(4, 10.0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "ERROR : Attempted to change nmi period for cpu 4 which does not exist\n");
  EXPECT_FALSE(quit_flag_get());
}

TEST_F(Scheduler, SetEventForAMissingCpuRaisesQuit) {
  set_event(3, 100, nullptr, nullptr);
  EXPECT_TRUE(quit_flag_get());
  EXPECT_TRUE(logged("set_event() : can't find CPU, fix this!"));
}

// A core that overrides only what the scheduler must have gives the generic answers for the rest.
TEST_F(Scheduler, GenericAnswersOfACoreWithoutThem) {
  idle_cpu cpu;
  EXPECT_EQ(cpu.info(0), "<NO INFO FUNCTION AVAILABLE>");
  EXPECT_EQ(cpu.info(1), "");
  EXPECT_EQ(cpu.dasm(0), "<DASM NOT AVAILABLE>");
  EXPECT_EQ(cpu.elapsed_cycles(), 0u);
  EXPECT_EQ(cpu.context_size(), 0u);
  cpu_record r = fake_cpu(1000000);
  r.initial_pc = 0x1234;
  add_cpu(&r, &cpu);
  cpu_init();  // start-up is a reset, and a core without set_pc keeps its own PC
  EXPECT_EQ(cpu.pc(), 0u);
  run_for_ms(g, 2);
  EXPECT_EQ(cpu_find(0)->total_cycles, 2000u);
  EXPECT_EQ(cpu_get_total_cycles(0), 2000u);
}

TEST_F(Scheduler, InputIsPolledEvery17MsOfEngineTime) {
  add(fake_cpu(1000000));
  cpu_init();
  const cpu_input_poll engine_poll = cpu_install_input_poll(check_input);  // as the engine does
  input_set_idleexit(30);  // the idle check runs inside check_input
  input_game_start();
  run_for_ms(g, 1000);
  // Polls after ms 1, 18 and 35; the third is the first more than 30 ms after the start.
  EXPECT_EQ(core().executes().size(), 35u);
  cpu_install_input_poll(engine_poll);
}

}  // namespace
