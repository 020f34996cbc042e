// The port step before every instruction, by the enable register, skipped instructions included.
#include "cop421_test_board.h"

namespace {

// The comparison covers order as well as content, so each of the two cycles must send serial out
// first, then take serial in, then read L.
TEST_F(COP421Test, AfterResetEveryInstructionShiftsSerialInAndReadsL) {
  EXPECT_EQ(run(2), 2u);
  EXPECT_EQ(calls, (std::vector<std::string>{"so0", "si", "l?", "so0", "si", "l?"}));
}

// One enable value with the exact ordered port calls that a single instruction must make under it.
struct enable_case {
  Uint8 en;
  std::vector<std::string> calls;
};

void PrintTo(const enable_case& c, std::ostream* os) { *os << "EN=" << int(c.en); }

class COP421EnableTest : public COP421Test, public ::testing::WithParamInterface<enable_case> {};

TEST_P(COP421EnableTest, EnableBitsChooseTheSerialAndLPortActions) {
  state().en = GetParam().en;
  // A value with distinct nibbles, so that "l=A5" can only have come from the Q latch.
  state().q = 0xA5;
  run(1);
  EXPECT_EQ(calls, GetParam().calls);
}

// The table covers bits 0, 2 and 3 in full. Bit 2 makes the L action a write of Q instead of a
// read. With bits 0 and 3 both clear, serial out is 0 and serial in is sampled; with both set,
// serial out is 1; with just one of them set there is no serial call. The 0x2 row shows that bit 1
// changes nothing here.
INSTANTIATE_TEST_SUITE_P(EveryCombination, COP421EnableTest,
                         ::testing::Values(enable_case{0x0, {"so0", "si", "l?"}}, enable_case{0x1, {"l?"}},
                                           enable_case{0x8, {"l?"}}, enable_case{0x9, {"so1", "l?"}},
                                           enable_case{0x4, {"so0", "si", "l=A5"}}, enable_case{0x5, {"l=A5"}},
                                           enable_case{0xC, {"l=A5"}}, enable_case{0xD, {"so1", "l=A5"}},
                                           enable_case{0x2, {"so0", "si", "l?"}}));

// New bits enter at bit 0. Five ones give 0xF because the fifth shift drops a bit off the top, and
// two zeros then turn 1111 into 1110 and 1100, which is 0xC.
TEST_F(COP421Test, SerialInputShiftsIntoSioKeepingFourBits) {
  si_input = 1;
  run(5);
  EXPECT_EQ(state().sio, 0xF);
  si_input = 0;
  run(2);
  EXPECT_EQ(state().sio, 0xC);
  si_input = 0xFF;  // a board answering more than one bit cannot widen the register
  run(1);
  EXPECT_LE(state().sio, 0xF);
}

TEST_F(COP421Test, TheLLatchHoldsTheLastValueRead) {
  l_input = 0x3C;
  load(0, {0x44, 0x33, 0x2E});  // NOP; INL
  // One cycle for NOP and two for INL, which splits 0x3C: the high nibble goes to RAM and the low
  // one to A.
  run(3);
  EXPECT_EQ(state().l, 0x3C);
  EXPECT_EQ(state().a, 0xC);
  EXPECT_EQ(state().ram[0][0], 0x3);
}

TEST_F(COP421Test, ASkippedInstructionStillGetsItsPortStep) {
  load(0, {0x22, 0x20, 0x44, 0x44});  // SC; SKC; NOP (skipped); NOP
  // Stopping here leaves the skip pending, so the calls recorded after the clear belong to the
  // skipped NOP and the one after it.
  EXPECT_EQ(run(2), 2u);
  calls.clear();
  EXPECT_EQ(run(1), 1u);  // the skipped NOP's port step, then the next NOP
  EXPECT_EQ(calls, (std::vector<std::string>{"so0", "si", "l?", "so0", "si", "l?"}));
  EXPECT_EQ(state().pc, 4u);
}

TEST_F(COP421Test, AZeroRequestRunsNothing) {
  EXPECT_EQ(run(0), 0u);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(state().pc, 0u);
}

TEST_F(COP421Test, PortsWithoutCallbacksReadZero) {
  cpu.set_ports({});
  load(0, {0x33, 0x2A, 0x33, 0x3E});  // ING; OBD
  // A starts non-zero so that the final 0 proves ING wrote it. OBD then has to run with no output
  // callback present.
  state().a = 7;
  EXPECT_EQ(run(4), 4u);
  EXPECT_EQ(state().a, 0);
}

// Another CPU with empty ports must not reach this board's recorder, nor replace the ports set on
// this one: a single instruction here still makes its three calls.
TEST_F(COP421Test, PortsGoToTheCpuTheyWereSetOn) {
  cop421_cpu other;
  std::vector<Uint8> other_program(0x400, 0x44);
  other.set_memory(other_program.data());
  other.set_ports({});
  other.execute(3);
  EXPECT_TRUE(calls.empty());
  run(1);
  EXPECT_EQ(calls.size(), 3u);
}

}  // namespace
