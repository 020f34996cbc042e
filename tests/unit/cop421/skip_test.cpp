// Which instructions skip the next, and how a skip passes over one- and two-byte instructions.
#include "cop421_test_board.h"

namespace {

// One instruction with the machine state it meets. A null setup means that the state left by reset
// is enough.
struct skip_case {
  const char* name;
  std::vector<Uint8> code;
  std::function<void(COP421Test&)> setup;
  bool skips;
};

void PrintTo(const skip_case& c, std::ostream* os) { *os << c.name; }

class COP421SkipTest : public COP421Test, public ::testing::WithParamInterface<skip_case> {};

// The instruction under test, then OBD (two bytes, visible as a D output) and NOP. A skip passes
// over OBD without counting a cycle.
TEST_P(COP421SkipTest, SkipsTheNextInstructionWhenItsConditionHolds) {
  const skip_case& t = GetParam();
  Uint32 size = static_cast<Uint32>(t.code.size());
  for (Uint32 i = 0; i < size; ++i) program[0x100 + i] = t.code[i];
  load(0x100 + size, {0x33, 0x3E, 0x44});
  state().pc = 0x100;
  // Runs once the code is loaded and pc is set, just before execution, so nothing in the test body
  // overwrites the state it prepares.
  if (t.setup) t.setup(*this);
  // The instructions in the table take one cycle per byte, so asking for as many cycles as there
  // are bytes runs the one under test and stops before OBD.
  run(size);
  calls.clear();
  // Asking for one cycle tells the two outcomes apart. A skip passes OBD free and spends the cycle
  // on NOP, moving pc by 3; otherwise OBD runs whole, takes 2 cycles and moves pc by 2. For SKC,
  // one byte at 0x100, pc ends at 0x104 or 0x103.
  Uint32 ran = run(1);
  bool wrote_d = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("d=", 0) == 0; }) !=
                 calls.end();
  EXPECT_EQ(wrote_d, !t.skips);
  EXPECT_EQ(ran, t.skips ? 1u : 2u);
  EXPECT_EQ(state().pc, 0x100 + size + (t.skips ? 3u : 2u));
  // A pending skip must be used up by the instruction it passes over, or it would also swallow the
  // following one.
  EXPECT_FALSE(state().skip);
}

void set_c(COP421Test& t, Uint8 c) { t.state().c = c; }

// The bit tests clear or set a single bit, so testing the wrong bit fails. The sums sit on either
// side of 16: ASC has 9+6+1=16 against 9+5+1=15, AISC adds 8 to 8 or to 7, and CASC adds RAM to
// the complement of A, 15+1=16 against 14+0. XIS and XDS skip when Bd wraps past 15 or 0. The
// "never" rows overflow or wrap too, such as ADD with 15+15 or STII at Bd 15, yet must not skip.
INSTANTIATE_TEST_SUITE_P(
    Rules, COP421SkipTest,
    ::testing::Values(
        skip_case{"SKC_carry", {0x20}, [](COP421Test& t) { set_c(t, 1); }, true},
        skip_case{"SKC_no_carry", {0x20}, [](COP421Test& t) { set_c(t, 0); }, false},
        skip_case{"SKE_equal", {0x21}, [](COP421Test& t) { t.state().a = 5, t.state().ram[0][0] = 5; }, true},
        skip_case{"SKE_different", {0x21}, [](COP421Test& t) { t.state().a = 5, t.state().ram[0][0] = 4; }, false},
        skip_case{"SKMBZ0_clear", {0x01}, [](COP421Test& t) { t.state().ram[0][0] = 0xE; }, true},
        skip_case{"SKMBZ0_set", {0x01}, [](COP421Test& t) { t.state().ram[0][0] = 0x1; }, false},
        skip_case{"SKMBZ1_clear", {0x11}, [](COP421Test& t) { t.state().ram[0][0] = 0xD; }, true},
        skip_case{"SKMBZ2_clear", {0x03}, [](COP421Test& t) { t.state().ram[0][0] = 0xB; }, true},
        skip_case{"SKMBZ3_clear", {0x13}, [](COP421Test& t) { t.state().ram[0][0] = 0x7; }, true},
        skip_case{"SKMBZ3_set", {0x13}, [](COP421Test& t) { t.state().ram[0][0] = 0x8; }, false},
        skip_case{"SKGBZ0_clear", {0x33, 0x01}, [](COP421Test& t) { t.g_input = 0xE; }, true},
        skip_case{"SKGBZ1_set", {0x33, 0x11}, [](COP421Test& t) { t.g_input = 0x2; }, false},
        skip_case{"SKGBZ2_clear", {0x33, 0x03}, [](COP421Test& t) { t.g_input = 0xB; }, true},
        skip_case{"SKGBZ3_set", {0x33, 0x13}, [](COP421Test& t) { t.g_input = 0x8; }, false},
        skip_case{"SKGZ_zero", {0x33, 0x21}, [](COP421Test& t) { t.g_input = 0; }, true},
        skip_case{"SKGZ_nonzero", {0x33, 0x21}, [](COP421Test& t) { t.g_input = 4; }, false},
        skip_case{"SKT_flag", {0x41}, [](COP421Test& t) { t.state().timer_flag = 1; }, true},
        skip_case{"SKT_no_flag", {0x41}, nullptr, false},
        skip_case{"XIS_wraps", {0x04}, [](COP421Test& t) { t.state().bd = 15; }, true},
        skip_case{"XIS_steps", {0x04}, [](COP421Test& t) { t.state().bd = 14; }, false},
        skip_case{"XDS_wraps", {0x07}, [](COP421Test& t) { t.state().bd = 0; }, true},
        skip_case{"XDS_steps", {0x07}, [](COP421Test& t) { t.state().bd = 1; }, false},
        skip_case{
            "ASC_carry", {0x30}, [](COP421Test& t) { t.state().a = 9, t.state().ram[0][0] = 6, set_c(t, 1); }, true},
        skip_case{"ASC_no_carry",
                  {0x30},
                  [](COP421Test& t) { t.state().a = 9, t.state().ram[0][0] = 5, set_c(t, 1); },
                  false},
        skip_case{"CASC_carry", {0x10}, [](COP421Test& t) { t.state().a = 0, t.state().ram[0][0] = 1; }, true},
        skip_case{"CASC_no_carry", {0x10}, [](COP421Test& t) { t.state().a = 1, t.state().ram[0][0] = 0; }, false},
        skip_case{"AISC_carry", {0x58}, [](COP421Test& t) { t.state().a = 8; }, true},
        skip_case{"AISC_no_carry", {0x58}, [](COP421Test& t) { t.state().a = 7; }, false},
        skip_case{"ADD_never", {0x31}, [](COP421Test& t) { t.state().a = 15, t.state().ram[0][0] = 15; }, false},
        skip_case{"ADT_never", {0x4A}, [](COP421Test& t) { t.state().a = 15; }, false},
        skip_case{"STII_at_15_never", {0x75}, [](COP421Test& t) { t.state().bd = 15; }, false},
        skip_case{"LBI_never", {0x0F}, nullptr, false}));

TEST_F(COP421Test, SkippingAJumpPassesOverBothBytesWithoutACycle) {
  // Were the skip to pass over one byte only, 0x23 would be run as an opcode. The single cycle
  // counted is the NOP at 4, which leaves pc at 5.
  load(0, {0x22, 0x20, 0x61, 0x23, 0x44});  // SC; SKC; JMP 0x123; NOP
  EXPECT_EQ(run(2), 2u);
  EXPECT_EQ(run(1), 1u);
  EXPECT_EQ(state().pc, 5u);
}

TEST_F(COP421Test, RetskReturnsAndSkipsTheInstructionThere) {
  load(0, {0x68, 0x40, 0x33, 0x3E, 0x44});  // JSR 0x040; OBD (skipped on return); NOP
  load(0x040, {0x49});                      // RETSK
  // JSR takes two cycles and RETSK one. The return lands on 2, the address after the two-byte JSR,
  // with the skip still to be applied by the next run.
  EXPECT_EQ(run(3), 3u);
  EXPECT_EQ(state().pc, 2u);
  calls.clear();
  EXPECT_EQ(run(1), 1u);
  EXPECT_EQ(state().pc, 5u);
  for (const std::string& c : calls) EXPECT_NE(c.substr(0, 2), "d=");
}

}  // namespace
