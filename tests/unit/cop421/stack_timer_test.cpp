// The three-level return stack, the subroutine-page jumps, the instruction timer, cycle counting
// and what a reset keeps.
#include "cop421_test_board.h"

namespace {

// stack[0] holds the newest return address. A return takes it, moves the others up and puts 0 in
// the bottom level, so after three returns the stack is all zero.
TEST_F(COP421Test, ReturnsUnwindThreeCallsAndLeaveTheBottomClear) {
  load(0x000, {0x68, 0x40});  // JSR 0x040
  load(0x040, {0x69, 0x00});  // JSR 0x100
  load(0x100, {0x6A, 0x00});  // JSR 0x200
  load(0x200, {0x48});        // RET
  load(0x102, {0x48});
  load(0x042, {0x48});
  // Three calls of two cycles each, which stops just before the first RET.
  run(6);
  EXPECT_EQ(state().pc, 0x200u);
  EXPECT_EQ(state().stack[0], 0x102u);
  EXPECT_EQ(state().stack[1], 0x042u);
  EXPECT_EQ(state().stack[2], 0x002u);
  run(1);
  EXPECT_EQ(state().pc, 0x102u);
  run(1);
  EXPECT_EQ(state().pc, 0x042u);
  run(1);
  EXPECT_EQ(state().pc, 0x002u);
  EXPECT_EQ(state().stack[0], 0u);
  EXPECT_EQ(state().stack[1], 0u);
  EXPECT_EQ(state().stack[2], 0u);
}

// The calls push 0x002, 0x012, 0x022 and 0x032, but three levels hold just the last three. The
// returns come back to 0x032, 0x022 and 0x012, and the fourth takes a zero shifted in from below,
// not 0x002.
TEST_F(COP421Test, AFourthCallLosesTheFirstReturnAddress) {
  load(0x000, {0x68, 0x10});  // JSR 0x010
  load(0x010, {0x68, 0x20});
  load(0x020, {0x68, 0x30});
  load(0x030, {0x68, 0x40});
  load(0x040, {0x48});  // RET
  load(0x032, {0x48});
  load(0x022, {0x48});
  load(0x012, {0x48});
  run(8);
  EXPECT_EQ(state().pc, 0x040u);
  run(1);
  EXPECT_EQ(state().pc, 0x032u);
  run(1);
  EXPECT_EQ(state().pc, 0x022u);
  run(1);
  EXPECT_EQ(state().pc, 0x012u);
  run(1);
  EXPECT_EQ(state().pc, 0x000u) << "the fourth return finds the cleared bottom";
}

// One single-byte jump: where it stands, where it must land, and the return address it must leave
// on top of the stack.
struct jump_case {
  const char* name;
  Uint32 at;
  Uint8 opcode;
  Uint32 lands;
  Uint32 pushed;  // 0: nothing pushed
};

void PrintTo(const jump_case& c, std::ostream* os) { *os << c.name; }

class COP421JumpTest : public COP421Test, public ::testing::WithParamInterface<jump_case> {};

TEST_P(COP421JumpTest, LandsWhereThePageRulesSay) {
  const jump_case& t = GetParam();
  program[t.at] = t.opcode;
  state().pc = t.at;
  run(1);
  EXPECT_EQ(state().pc, t.lands);
  EXPECT_EQ(state().stack[0], t.pushed);
}

// The page is chosen from pc after it has moved past the opcode, which is why the cases at 0x07F
// and 0x13F behave as if they stood in the next page. The low six bits give the offset: 0xFE at
// 0x3C7 has offset 0x3E, so it lands on 0x3C0+0x3E=0x3FE. JSRP pushes when that pc is outside the
// subroutine pages and is a plain jump inside them.
INSTANTIATE_TEST_SUITE_P(
    PageRules, COP421JumpTest,
    ::testing::Values(jump_case{"JSRP_inside_the_subroutine_page_jumps", 0x0A0, 0x85, 0x085, 0},
                      jump_case{"JSRP_outside_calls", 0x150, 0x85, 0x085, 0x151},
                      jump_case{"JSRP_from_page_zero_calls", 0x010, 0xBE, 0x0BE, 0x011},
                      jump_case{"JSRP_from_the_last_byte_before_the_page_jumps", 0x07F, 0x90, 0x090, 0},
                      jump_case{"JP_stays_in_its_64_byte_page", 0x0A0, 0xC5, 0x085, 0},
                      jump_case{"JP_high_in_memory", 0x3C7, 0xFE, 0x3FE, 0},
                      jump_case{"JP_from_the_page_end_uses_the_next_page", 0x13F, 0xC1, 0x141, 0}));

TEST_F(COP421Test, TheLongJumpTakesTenBits) {
  // The low two bits of 0x63 are address bits 8 and 9, giving 0x300, and the second byte adds
  // 0xFF. The NOP that follows shows pc wrapping at ten bits.
  load(0x000, {0x63, 0xFF});  // JMP 0x3FF
  EXPECT_EQ(run(1), 2u);
  EXPECT_EQ(state().pc, 0x3FFu);
  run(1);  // NOP at 0x3FF
  EXPECT_EQ(state().pc, 0x000u);
}

// The count is allowed to reach 1024 and goes back to 0 on the tick after that, so a full period
// is 1025 ticks. The last run shows that further counting does not lower the flag.
TEST_F(COP421Test, TheTimerFlagRisesOnTheInstructionCycleAfter1024) {
  EXPECT_EQ(run(1024), 1024u);
  EXPECT_EQ(state().timer_flag, 0);
  EXPECT_EQ(state().timer_count, 1024u);
  run(1);
  EXPECT_EQ(state().timer_flag, 1);
  EXPECT_EQ(state().timer_count, 0u);
  run(1024);
  EXPECT_EQ(state().timer_flag, 1) << "stays up until SKT takes it";
}

TEST_F(COP421Test, SktInTheCycleThatRaisesTheFlagSkips) {
  // The index works out as 0, so SKT is also the first instruction run. The flag is still down
  // then, and it does not skip.
  program[1024 % 0x400] = 0x41;  // the 1025th instruction: SKT
  EXPECT_EQ(run(1024), 1024u);
  EXPECT_EQ(state().pc, 0u);
  program[0] = 0x41;
  program[1] = 0x33;  // OBD, passed over
  program[2] = 0x3E;
  // The timer ticks before SKT tests the flag. SKT therefore sees the flag raised in its own
  // cycle, takes it down and leaves a skip pending.
  EXPECT_EQ(run(1), 1u);
  EXPECT_TRUE(state().skip);
  EXPECT_EQ(state().timer_flag, 0);
  run(1);
  EXPECT_EQ(state().pc, 4u);
}

// Two starting counts place the rollover on different ticks. From 1023 the ticks give 1024 then 0;
// from 1024 they give 0 then 1. The flag rises in both.
TEST_F(COP421Test, ATwoByteInstructionTicksTheTimerTwiceAfterRunning) {
  load(0, {0x33, 0x60});  // LEI 0
  state().timer_count = 1023;
  run(1);
  EXPECT_EQ(state().timer_flag, 1);
  EXPECT_EQ(state().timer_count, 0u);

  // The flag stays up by itself, so it is lowered by hand to make the second rollover visible.
  state().timer_flag = 0;
  state().timer_count = 1024;
  state().pc = 0;
  run(1);
  EXPECT_EQ(state().timer_flag, 1);
  EXPECT_EQ(state().timer_count, 1u);
}

TEST_F(COP421Test, ARequestEndingOnATwoByteInstructionRunsOneCycleOver) {
  load(0, {0x44, 0x44, 0x44, 0x44, 0x33, 0x60});
  // Four NOPs leave one cycle of the request, and LEI needs two. An instruction is not split, so
  // the returned count can exceed the request and callers must use it.
  EXPECT_EQ(run(5), 6u);
  EXPECT_EQ(state().pc, 6u);
}

TEST_F(COP421Test, ResetClearsTheProgramStateAndKeepsLatchesRamAndTimer) {
  // A reference, so the checks below read the state after the reset. The fields are given non-zero
  // values first, so that both clearing and keeping can be seen.
  cop421::state& s = state();
  s.pc = 0x123;
  s.stack[0] = 1, s.stack[1] = 2, s.stack[2] = 3;
  s.a = 5, s.br = 2, s.bd = 9, s.c = 1, s.en = 0xF, s.g = 0xA;
  s.q = 0x5A, s.l = 0x3C, s.sio = 0x6, s.ram[3][15] = 0x9;
  s.timer_count = 700, s.timer_flag = 1;
  cpu.reset();
  EXPECT_EQ(s.pc, 0u);
  EXPECT_EQ(s.stack[0] | s.stack[1] | s.stack[2], 0u);
  // The fields are joined with OR, so a bit left set in one of them is enough to fail.
  EXPECT_EQ(s.a | s.br | s.bd | s.c | s.en | s.g, 0);
  EXPECT_EQ(s.q, 0x5A);
  EXPECT_EQ(s.l, 0x3C);
  EXPECT_EQ(s.sio, 0x6);
  EXPECT_EQ(s.ram[3][15], 0x9);
  EXPECT_EQ(s.timer_count, 700u);
  EXPECT_EQ(s.timer_flag, 1);
}

}  // namespace
