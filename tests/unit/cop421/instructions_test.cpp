// What each instruction does to the registers and data memory: hand-encoded instructions run
// one at a time from a set state.
#include "cop421_test_board.h"

namespace {

// A data-memory cell by row and digit; a row of -1 marks an unused entry.
struct cell {
  // The default row of -1 lets a case list fewer cells than the array holds; the test skips such
  // entries both when it sets memory and when it checks it.
  int row = -1, digit = 0;
  Uint8 value = 0;
};

// The registers an instruction may change, and up to two RAM cells.
struct regs {
  // Everything defaults to zero, so a case names only its non-zero registers. On the output side
  // an omitted register is still checked against zero, which means a register the instruction
  // leaves alone must be repeated there. The exception is l, which is set but not compared.
  Uint8 a = 0, br = 0, bd = 0, c = 0, en = 0, g = 0, q = 0, l = 0, sio = 0;
  // Only listed cells are compared afterwards, so a case that wants to show that memory was kept
  // must list the cell in its output too.
  cell ram[2] = {};
};

// One row of the tables below: the bytes to run, the state before and the state expected after.
// The number of bytes also serves as the cycle budget.
struct instruction_case {
  const char* name;
  std::vector<Uint8> code;
  regs in, out;
  Uint8 g_input = 0;
  std::vector<std::string> port_writes = {};  // D and L outputs the instruction makes
};

// GoogleTest finds this overload by argument type and prints the case's name in place of a dump of
// its bytes.
void PrintTo(const instruction_case& c, std::ostream* os) { *os << c.name; }

// Each case gets a fresh fixture, so registers, memory and the call log do not carry over from one
// case to the next.
class COP421InstructionTest : public COP421Test, public ::testing::WithParamInterface<instruction_case> {};

TEST_P(COP421InstructionTest, ChangesWhatItShould) {
  const instruction_case& t = GetParam();
  // The rest of the program stays filled with NOPs from the fixture.
  for (size_t i = 0; i < t.code.size(); ++i) program[0x100 + i] = t.code[i];
  cop421::state& s = state();
  // Registers are set after the fixture has initialised the core, since the state is reached
  // through the running core itself.
  s.pc = 0x100;
  s.a = t.in.a, s.br = t.in.br, s.bd = t.in.bd, s.c = t.in.c, s.en = t.in.en, s.g = t.in.g;
  s.q = t.in.q, s.l = t.in.l, s.sio = t.in.sio;
  for (const cell& m : t.in.ram)
    if (m.row >= 0) s.ram[m.row][m.digit] = m.value;
  g_input = t.g_input;
  l_input = t.in.l;  // the port step before the instruction reads L again
  // One cycle for each byte, which is just enough for the single instruction under test.
  run(static_cast<Uint32>(t.code.size()));

  EXPECT_EQ(s.a, t.out.a);
  EXPECT_EQ(s.br, t.out.br);
  EXPECT_EQ(s.bd, t.out.bd);
  EXPECT_EQ(s.c, t.out.c);
  EXPECT_EQ(s.en, t.out.en);
  EXPECT_EQ(s.g, t.out.g);
  EXPECT_EQ(s.q, t.out.q);
  EXPECT_EQ(s.sio, t.out.sio);
  for (const cell& m : t.out.ram)
    if (m.row >= 0) {
      EXPECT_EQ(s.ram[m.row][m.digit], m.value) << m.row << "," << m.digit;
    }
  // The operands are chosen so that no case ends in a skip: AISC 3 on 4 gives 7 and does not
  // carry, and XIS steps digit 4 to 5 without wrapping.
  EXPECT_FALSE(s.skip);
  std::vector<std::string> writes;
  // The log also holds reads and the other outputs of the port step; only entries that begin with
  // "d=" are compared.
  for (const std::string& c : calls)
    if (c.rfind("d=", 0) == 0) writes.push_back(c);
  EXPECT_EQ(writes, t.port_writes);
}

// EN bit 0 set in every case keeps SIO out of the port step, so XAS and the SIO checks see only
// what the instruction does.
constexpr Uint8 EN = 0x1;

// Some results worked through: LD 0x25 carries 2 in bits 4 and 5, so row 1 becomes 1 xor 2 = 3.
// LBI 0x18 gives row 1 and digit 8 + 1 = 9, and 0x3F gives 15 + 1, which wraps to 0. CASC adds the
// complement of A: 12 + 2 + carry 1 = 15. ADD makes 9 + 9 = 18 and keeps 2, and ADT makes 9 + 10 =
// 19 and keeps 3; both leave C as it was.
INSTANTIATE_TEST_SUITE_P(
    OneByte, COP421InstructionTest,
    ::testing::Values(
        instruction_case{"CLRA", {0x00}, {.a = 9, .en = EN}, {.a = 0, .en = EN}},
        instruction_case{"XOR", {0x02}, {.a = 0xC, .en = EN, .ram = {{0, 0, 0xA}}}, {.a = 0x6, .en = EN}},
        instruction_case{"LD_xors_br",
                         {0x25},
                         {.br = 1, .bd = 3, .en = EN, .ram = {{1, 3, 7}}},
                         {.a = 7, .br = 3, .bd = 3, .en = EN}},
        instruction_case{"X_exchanges",
                         {0x16},
                         {.a = 2, .br = 2, .bd = 4, .en = EN, .ram = {{2, 4, 9}}},
                         {.a = 9, .br = 3, .bd = 4, .en = EN, .ram = {{2, 4, 2}}}},
        instruction_case{"XIS_steps_up",
                         {0x14},
                         {.a = 1, .bd = 4, .en = EN, .ram = {{0, 4, 6}}},
                         {.a = 6, .br = 1, .bd = 5, .en = EN, .ram = {{0, 4, 1}}}},
        instruction_case{"XDS_steps_down",
                         {0x37},
                         {.a = 1, .br = 1, .bd = 4, .en = EN, .ram = {{1, 4, 6}}},
                         {.a = 6, .br = 2, .bd = 3, .en = EN, .ram = {{1, 4, 1}}}},
        instruction_case{"LBI_short_low", {0x18}, {.br = 3, .bd = 3, .en = EN}, {.br = 1, .bd = 9, .en = EN}},
        instruction_case{"LBI_short_f_gives_0", {0x3F}, {.bd = 3, .en = EN}, {.br = 3, .bd = 0, .en = EN}},
        instruction_case{
            "CASC_no_carry", {0x10}, {.a = 3, .c = 1, .en = EN, .ram = {{0, 0, 2}}}, {.a = 15, .c = 0, .en = EN}},
        instruction_case{"XABR", {0x12}, {.a = 0xE, .br = 1, .en = EN}, {.a = 1, .br = 2, .en = EN}},
        instruction_case{"SC", {0x22}, {.en = EN}, {.c = 1, .en = EN}},
        instruction_case{"RC", {0x32}, {.c = 1, .en = EN}, {.c = 0, .en = EN}},
        instruction_case{
            "ASC_no_carry", {0x30}, {.a = 3, .c = 1, .en = EN, .ram = {{0, 0, 4}}}, {.a = 8, .c = 0, .en = EN}},
        instruction_case{
            "ADD_keeps_c", {0x31}, {.a = 9, .c = 1, .en = EN, .ram = {{0, 0, 9}}}, {.a = 2, .c = 1, .en = EN}},
        instruction_case{"COMP", {0x40}, {.a = 3, .en = EN}, {.a = 12, .en = EN}},
        instruction_case{"RMB2", {0x42}, {.en = EN, .ram = {{0, 0, 0xF}}}, {.en = EN, .ram = {{0, 0, 0xB}}}},
        instruction_case{"RMB0", {0x4C}, {.en = EN, .ram = {{0, 0, 0xF}}}, {.en = EN, .ram = {{0, 0, 0xE}}}},
        instruction_case{"SMB1", {0x47}, {.en = EN}, {.en = EN, .ram = {{0, 0, 0x2}}}},
        instruction_case{"SMB3", {0x4B}, {.en = EN}, {.en = EN, .ram = {{0, 0, 0x8}}}},
        instruction_case{"ADT", {0x4A}, {.a = 9, .c = 1, .en = EN}, {.a = 3, .c = 1, .en = EN}},
        instruction_case{"CBA", {0x4E}, {.bd = 0xB, .en = EN}, {.a = 0xB, .bd = 0xB, .en = EN}},
        instruction_case{"XAS", {0x4F}, {.a = 3, .en = EN, .sio = 0xC}, {.a = 0xC, .en = EN, .sio = 3}},
        instruction_case{"CAB", {0x50}, {.a = 0xD, .en = EN}, {.a = 0xD, .bd = 0xD, .en = EN}},
        instruction_case{"AISC_no_carry", {0x53}, {.a = 4, .c = 1, .en = EN}, {.a = 7, .c = 1, .en = EN}},
        instruction_case{
            "STII_steps_bd_wrapping", {0x7A}, {.bd = 15, .en = EN}, {.bd = 0, .en = EN, .ram = {{0, 15, 0xA}}}},
        instruction_case{"unused_one_byte", {0x66}, {.a = 1, .en = EN}, {.a = 1, .en = EN}}));

// The second byte holds the operand: 0x25 addresses row 2, digit 5 for LDD, and 0xB7 addresses row
// 3, digit 7 for XAD. CAMQ puts A in the high half of Q, so A = 9 with memory 3 gives 0x93, but
// CQMA sends the high half to memory and the low half to A, so the pair does not restore the
// original places. Long LBI uses its digit as it stands, without the short form's added 1.
INSTANTIATE_TEST_SUITE_P(
    TwoByte, COP421InstructionTest,
    ::testing::Values(
        instruction_case{"LDD", {0x23, 0x25}, {.en = EN, .ram = {{2, 5, 0xC}}}, {.a = 0xC, .en = EN}},
        instruction_case{
            "XAD", {0x23, 0xB7}, {.a = 4, .en = EN, .ram = {{3, 7, 0x9}}}, {.a = 9, .en = EN, .ram = {{3, 7, 4}}}},
        instruction_case{"0x23_unused", {0x23, 0x45}, {.a = 4, .en = EN}, {.a = 4, .en = EN}},
        instruction_case{"ING", {0x33, 0x2A}, {.en = EN}, {.a = 0x9, .en = EN}, 0x9},
        instruction_case{
            "CQMA", {0x33, 0x2C}, {.en = EN, .q = 0x7E}, {.a = 0xE, .en = EN, .q = 0x7E, .ram = {{0, 0, 0x7}}}},
        instruction_case{"INL", {0x33, 0x2E}, {.en = EN, .l = 0xA5}, {.a = 0x5, .en = EN, .ram = {{0, 0, 0xA}}}},
        instruction_case{"OMG", {0x33, 0x3A}, {.en = EN, .ram = {{0, 0, 0x6}}}, {.en = EN, .g = 0x6}},
        instruction_case{
            "CAMQ", {0x33, 0x3C}, {.a = 0x9, .en = EN, .ram = {{0, 0, 0x3}}}, {.a = 0x9, .en = EN, .q = 0x93}},
        instruction_case{"OBD", {0x33, 0x3E}, {.bd = 0xA, .en = EN}, {.bd = 0xA, .en = EN}, 0, {"d=0A"}},
        instruction_case{"OGI", {0x33, 0x5B}, {.en = EN}, {.en = EN, .g = 0xB}},
        instruction_case{"LEI", {0x33, 0x69}, {.en = EN}, {.en = 0x9}},
        instruction_case{"LBI_long", {0x33, 0x84}, {.br = 3, .bd = 9, .en = EN}, {.br = 0, .bd = 4, .en = EN}},
        instruction_case{"LBI_long_row_3_digit_8", {0x33, 0xB8}, {.en = EN}, {.br = 3, .bd = 8, .en = EN}},
        instruction_case{
            "LBI_long_digit_0_does_nothing", {0x33, 0x80}, {.br = 2, .bd = 5, .en = EN}, {.br = 2, .bd = 5, .en = EN}},
        instruction_case{
            "LBI_long_digit_9_does_nothing", {0x33, 0x89}, {.br = 2, .bd = 5, .en = EN}, {.br = 2, .bd = 5, .en = EN}},
        instruction_case{"0x33_unused", {0x33, 0xFF}, {.a = 3, .en = EN}, {.a = 3, .en = EN}}));

// The table address joins the current 256-byte quarter with A and the memory digit: 0x200 + 0x30 +
// 4 = 0x234. The byte found there replaces the whole PC, so the jump lands at 0x034, outside the
// quarter it came from.
TEST_F(COP421Test, JidJumpsThroughAByteOfTheCurrentQuarter) {
  program[0x2F0] = 0xFF;               // JID
  program[0x200 + 0x30 + 0x4] = 0x34;  // A = 3, M = 4
  state().pc = 0x2F0;
  state().a = 3;
  state().ram[0][0] = 4;
  run(1);
  EXPECT_EQ(state().pc, 0x034u) << "the byte becomes the whole PC";
}

// The table address is built as for JID, here 0x100 + 0xF0 + 2 = 0x1F2, but the byte goes to Q and
// execution continues at the next address. The stack ends up as a push followed by a pop would
// leave it: the first two levels return and the old third level, 0x33, is lost.
TEST_F(COP421Test, LqidLoadsQFromTheTableAndCopiesSbIntoSc) {
  program[0x1A0] = 0xBF;  // LQID
  program[0x100 + 0xF0 + 0x2] = 0xC3;
  state().pc = 0x1A0;
  state().a = 0xF;
  state().ram[0][0] = 2;
  state().stack[0] = 0x11, state().stack[1] = 0x22, state().stack[2] = 0x33;
  run(1);
  EXPECT_EQ(state().q, 0xC3);
  EXPECT_EQ(state().stack[0], 0x11u);
  EXPECT_EQ(state().stack[1], 0x22u);
  EXPECT_EQ(state().stack[2], 0x22u);
  EXPECT_EQ(state().pc, 0x1A1u);
}

// An input wider than four bits cannot carry a data-memory access outside the chip's RAM.
TEST_F(COP421Test, AWideGInputStaysInsideTheRam) {
  // Only the low four bits may get through ING into A, and from there through CAB into the digit
  // register.
  g_input = 0xFF;
  load(0, {0x33, 0x2A, 0x50, 0x7C, 0x21});  // ING; CAB; STII 0xC; SKE
  // Five cycles cover the two-byte ING and the three one-byte instructions; the closing SKE reads
  // memory once more at the stepped digit.
  run(5);
  EXPECT_EQ(state().bd, 0x0);  // CAB kept 4 bits (0xF), STII stepped it on to 0
  EXPECT_EQ(state().ram[0][15], 0xC);
}

TEST_F(COP421Test, RamAndProgramAddressesWrapInsideTheChip) {
  // Only the low bits select a cell: 0x7 keeps two bits and gives row 3, and 0x13 keeps four and
  // gives digit 3.
  state().br = 0x7;
  state().bd = 0x13;
  state().pc = 0x7FF;     // as if a wider value had reached them
  program[0x3FF] = 0x7A;  // STII 0xA
  // The fetch address 0x7FF is cut to ten bits, 0x3FF, the last byte of the program, and the step
  // after it wraps round to 0.
  run(1);
  EXPECT_EQ(state().ram[3][3], 0xA);
  EXPECT_EQ(state().pc, 0x000u);
}

}  // namespace
