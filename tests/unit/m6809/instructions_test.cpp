// What the instructions do to registers, memory and condition codes: hand-encoded instructions
// run one at a time from a known state and compared with the whole register set afterwards.
#include <cstring>

#include "m6809_test_board.h"

namespace {

using namespace flag;

// One row of the table-driven tests. A register left out of a row has the same default in both
// contexts, so an instruction that changes a register it should leave alone fails the comparison.
struct op_case {
  const char* name;
  std::vector<Uint8> code;
  m6809_context in;   // pc is ignored: the code runs at ORIGIN
  // Because 0 stands for the address after the code, a row can't expect a jump to address 0.
  m6809_context out;  // pc 0 means ORIGIN + the code's length
  // Both lists default to empty, so rows that touch registers alone can leave them out.
  std::vector<std::pair<Uint16, Uint8>> memory_in = {}, memory_out = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name when a case fails,
// instead of dumping the struct's bytes.
void PrintTo(const op_case& c, std::ostream* os) { *os << c.name; }

// Joins the board fixture to the row type. The suites below all feed their rows into the single
// TEST_P that follows.
class M6809InstructionTest : public M6809Test, public ::testing::WithParamInterface<op_case> {};

TEST_P(M6809InstructionTest, GivesItsRegistersMemoryAndFlags) {
  const op_case& t = GetParam();
  for (size_t i = 0; i < t.code.size(); ++i) memory[ORIGIN + i] = t.code[i];
  // Operands are placed before the run, so a read-modify-write such as INC $3000 finds its 0x7F
  // there.
  for (auto [address, value] : t.memory_in) memory[address] = value;
  // GetParam returns a const reference, so the row is copied before the start address is filled
  // in.
  m6809_context in = t.in;
  in.pc = ORIGIN;
  // Sets each register from the row, so nothing depends on what the fixture's setup left in them.
  // The cycle count and the callback threshold aren't under test and stay as they are.
  put(in, m6809_set_all & ~(m6809_set_cycles | m6809_set_threshold));
  // A request for one cycle still runs one whole instruction, however many cycles that takes.
  run(1);

  m6809_context want = t.out;
  // LSRA is one byte long and should end at ORIGIN + 1. TFR_X_PC_jumps names 0x2000 itself and
  // keeps it.
  if (want.pc == 0) want.pc = ORIGIN + t.code.size();
  EXPECT_EQ(registers(), registers_of(want));
  for (auto [address, value] : t.memory_out) EXPECT_EQ(memory[address], value) << "at " << address;
}

// Stack pointer that the rows start with, LEAS_no_flags excepted. Repeating it in the expected set
// shows that the instruction left S alone.
constexpr Uint32 S0 = 0x8000;

// RORA moves the old C into bit 7, so 0x02 becomes 0x81, and C takes the old bit 0, here 0. ASLA
// sets V when bits 7 and 6 differ: 0xC0 shifts to 0x80 with the sign kept, while 0x40 shifts to
// 0x80 and changes it. INC and DEC leave C as it was, even when 0xFF wraps to 0. TST clears V but
// keeps C, COM sets C, and NEG of zero clears it.
INSTANTIATE_TEST_SUITE_P(
    Unary, M6809InstructionTest,
    ::testing::Values(
        op_case{"LSRA", {0x44}, {.cc = N, .a = 0x81, .s = S0}, {.cc = C, .a = 0x40, .s = S0}},
        op_case{"RORA", {0x46}, {.cc = C, .a = 0x02, .s = S0}, {.cc = N, .a = 0x81, .s = S0}},
        op_case{"ASRA", {0x47}, {.a = 0x81, .s = S0}, {.cc = N | C, .a = 0xC0, .s = S0}},
        op_case{"ASLA_no_overflow", {0x48}, {.a = 0xC0, .s = S0}, {.cc = N | C, .a = 0x80, .s = S0}},
        op_case{"ASLA_overflow", {0x48}, {.a = 0x40, .s = S0}, {.cc = N | V, .a = 0x80, .s = S0}},
        op_case{"ROLA", {0x49}, {.cc = C, .a = 0x80, .s = S0}, {.cc = V | C, .a = 0x01, .s = S0}},
        op_case{"INCA_overflow", {0x4C}, {.cc = C, .a = 0x7F, .s = S0}, {.cc = N | V | C, .a = 0x80, .s = S0}},
        op_case{"INCA_wraps_keeping_c", {0x4C}, {.a = 0xFF, .s = S0}, {.cc = Z, .a = 0x00, .s = S0}},
        op_case{"DECA_overflow", {0x4A}, {.a = 0x80, .s = S0}, {.cc = V, .a = 0x7F, .s = S0}},
        op_case{"DECB_to_zero", {0x5A}, {.cc = C, .b = 0x01, .s = S0}, {.cc = Z | C, .b = 0x00, .s = S0}},
        op_case{"COMA", {0x43}, {.cc = V, .a = 0x55, .s = S0}, {.cc = N | C, .a = 0xAA, .s = S0}},
        op_case{"CLRB", {0x5F}, {.cc = N | V | C, .b = 0x42, .s = S0}, {.cc = Z, .b = 0, .s = S0}},
        op_case{"TSTA", {0x4D}, {.cc = V | C, .a = 0x80, .s = S0}, {.cc = N | C, .a = 0x80, .s = S0}},
        op_case{"NEGB_zero", {0x50}, {.cc = C, .b = 0x00, .s = S0}, {.cc = Z, .b = 0x00, .s = S0}},
        op_case{
            "INC_memory", {0x7C, 0x30, 0x00}, {.s = S0}, {.cc = N | V, .s = S0}, {{0x3000, 0x7F}}, {{0x3000, 0x80}}},
        op_case{"TST_memory_leaves_it",
                {0x0D, 0x40},
                {.cc = V, .s = S0},
                {.cc = Z, .s = S0},
                {{0x0040, 0x00}},
                {{0x0040, 0x00}}},
        op_case{"CLR_memory",
                {0x6F, 0x84},
                {.x = 0x3000, .s = S0},
                {.cc = Z, .x = 0x3000, .s = S0},
                {{0x3000, 0x99}},
                {{0x3000, 0x00}}},
        op_case{"LSR_memory",
                {0x04, 0x40},
                {.dp = 0x30, .s = S0},
                {.cc = C, .dp = 0x30, .s = S0},
                {{0x3040, 0x03}},
                {{0x3040, 0x01}}}));

// ADDA_overflow starts with C set and still gives 0x80, not 0x81, because ADDA ignores the
// incoming carry. 0x7F + 0x01 carries out of bit 3 (H) and changes the sign (V), but doesn't carry
// out of bit 7, so C ends clear. SBCA does use the carry: 0x00 - 0x00 - 1 gives 0xFF with a borrow
// in C. Loads and logic operations clear V and keep C.
INSTANTIATE_TEST_SUITE_P(
    Accumulator, M6809InstructionTest,
    ::testing::Values(
        op_case{"ADDA_half_carry", {0x8B, 0x01}, {.a = 0x0F, .s = S0}, {.cc = H, .a = 0x10, .s = S0}},
        op_case{"ADDA_overflow", {0x8B, 0x01}, {.cc = C, .a = 0x7F, .s = S0}, {.cc = H | N | V, .a = 0x80, .s = S0}},
        op_case{"ANDA", {0x84, 0x0F}, {.cc = V | C, .a = 0xF5, .s = S0}, {.cc = C, .a = 0x05, .s = S0}},
        op_case{"BITA_keeps_a", {0x85, 0x80}, {.a = 0x80, .s = S0}, {.cc = N, .a = 0x80, .s = S0}},
        op_case{"ORB", {0xCA, 0x80}, {.b = 0x01, .s = S0}, {.cc = N, .b = 0x81, .s = S0}},
        op_case{"EORA_to_zero", {0x88, 0x5A}, {.a = 0x5A, .s = S0}, {.cc = Z, .a = 0x00, .s = S0}},
        op_case{"LDA_zero", {0x86, 0x00}, {.cc = N | V | C, .a = 0x12, .s = S0}, {.cc = Z | C, .a = 0x00, .s = S0}},
        op_case{"STB_extended",
                {0xF7, 0x30, 0x00},
                {.b = 0x80, .s = S0},
                {.cc = N, .b = 0x80, .s = S0},
                {},
                {{0x3000, 0x80}}},
        op_case{"SBCA_borrow", {0x82, 0x00}, {.cc = C, .a = 0x00, .s = S0}, {.cc = N | C, .a = 0xFF, .s = S0}},
        op_case{"CMPB_equal", {0xC1, 0x42}, {.b = 0x42, .s = S0}, {.cc = Z, .b = 0x42, .s = S0}}));

// Flags come from the full 16 bits: loading 0x0001 or reaching 0x0100 must clear Z although one
// byte is zero. SUBD takes 0x8000 from 0, which gives 0x8000 with both borrow and overflow. MUL
// copies bit 7 of the low byte to C: 0x10 * 0x08 = 0x0080 sets it, 0xFF * 0xFF = 0xFE01 doesn't,
// and N stays clear. ABX adds B unsigned, so 0xFFFF + 0xFF wraps to 0x00FE. LEAX and LEAY change
// Z, while LEAS reaches 0 without setting it.
INSTANTIATE_TEST_SUITE_P(
    Word, M6809InstructionTest,
    ::testing::Values(
        op_case{"ADDD_overflow",
                {0xC3, 0x00, 0x01},
                {.a = 0x7F, .b = 0xFF, .s = S0},
                {.cc = N | V, .a = 0x80, .b = 0x00, .s = S0}},
        op_case{"ADDD_carry_to_zero",
                {0xC3, 0x00, 0x01},
                {.a = 0xFF, .b = 0xFF, .s = S0},
                {.cc = Z | C, .a = 0, .b = 0, .s = S0}},
        op_case{"SUBD_most_negative",
                {0x83, 0x80, 0x00},
                {.a = 0x00, .b = 0x00, .s = S0},
                {.cc = N | V | C, .a = 0x80, .b = 0x00, .s = S0}},
        op_case{"CMPX_most_negative", {0x8C, 0x80, 0x00}, {.x = 0x8000, .s = S0}, {.cc = Z, .x = 0x8000, .s = S0}},
        op_case{"LDD", {0xCC, 0x80, 0x00}, {.cc = V, .s = S0}, {.cc = N, .a = 0x80, .b = 0x00, .s = S0}},
        op_case{"LDX_zero", {0x8E, 0x00, 0x00}, {.cc = C, .x = 0x1234, .s = S0}, {.cc = Z | C, .x = 0, .s = S0}},
        op_case{"LDX_low_byte_only", {0x8E, 0x00, 0x01}, {.s = S0}, {.cc = 0, .x = 0x0001, .s = S0}},
        op_case{"STD",
                {0xFD, 0x30, 0x00},
                {.a = 0x12, .b = 0x34, .s = S0},
                {.a = 0x12, .b = 0x34, .s = S0},
                {},
                {{0x3000, 0x12}, {0x3001, 0x34}}},
        op_case{"STU_direct",
                {0xDF, 0x10},
                {.dp = 0x30, .u = 0xBEEF, .s = S0},
                {.cc = N, .dp = 0x30, .u = 0xBEEF, .s = S0},
                {},
                {{0x3010, 0xBE}, {0x3011, 0xEF}}},
        op_case{"LDS_page1", {0x10, 0xCE, 0x12, 0x34}, {.s = S0}, {.s = 0x1234}},
        op_case{
            "MUL_carry_from_bit7", {0x3D}, {.a = 0x10, .b = 0x08, .s = S0}, {.cc = C, .a = 0x00, .b = 0x80, .s = S0}},
        op_case{"MUL_zero", {0x3D}, {.a = 0x00, .b = 0x77, .s = S0}, {.cc = Z, .a = 0, .b = 0, .s = S0}},
        op_case{"MUL_full", {0x3D}, {.a = 0xFF, .b = 0xFF, .s = S0}, {.cc = 0, .a = 0xFE, .b = 0x01, .s = S0}},
        op_case{"SEX_negative",
                {0x1D},
                {.cc = C, .a = 0x00, .b = 0x80, .s = S0},
                {.cc = N | C, .a = 0xFF, .b = 0x80, .s = S0}},
        op_case{"SEX_zero", {0x1D}, {.a = 0x55, .b = 0x00, .s = S0}, {.cc = Z, .a = 0x00, .b = 0x00, .s = S0}},
        op_case{"ABX_wraps_unsigned", {0x3A}, {.b = 0xFF, .x = 0xFFFF, .s = S0}, {.b = 0xFF, .x = 0x00FE, .s = S0}},
        op_case{"LEAX_sets_z", {0x30, 0x1F}, {.x = 0x0001, .s = S0}, {.cc = Z, .x = 0x0000, .s = S0}},
        op_case{"LEAY_clears_z", {0x31, 0x21}, {.cc = Z | C, .y = 0x00FF, .s = S0}, {.cc = C, .y = 0x0100, .s = S0}},
        op_case{"LEAS_no_flags", {0x32, 0x7F}, {.cc = N, .s = 0x0001}, {.cc = N, .s = 0x0000}},
        op_case{"LEAU_no_flags", {0x33, 0xC4}, {.u = 0x1234, .s = S0}, {.u = 0x1234, .s = S0}}));

INSTANTIATE_TEST_SUITE_P(
    ConditionCodes, M6809InstructionTest,
    ::testing::Values(op_case{"ANDCC", {0x1C, 0xAF}, {.cc = 0xFF, .s = S0}, {.cc = 0xAF, .s = S0}},
                      op_case{"ORCC", {0x1A, 0x50}, {.cc = 0x01, .s = S0}, {.cc = 0x51, .s = S0}},
                      op_case{"CWAI_changes_nothing", {0x3C, 0x00}, {.cc = F | I, .s = S0}, {.cc = F | I, .s = S0}},
                      op_case{"SYNC_changes_nothing", {0x13}, {.cc = N, .a = 1, .s = S0}, {.cc = N, .a = 1, .s = S0}}));

// TFR and EXG by post-byte.
INSTANTIATE_TEST_SUITE_P(
    Transfers, M6809InstructionTest,
    ::testing::Values(
        op_case{"TFR_A_X_arrives_unchanged", {0x1F, 0x81}, {.a = 0x85, .s = S0}, {.a = 0x85, .x = 0x0085, .s = S0}},
        op_case{"TFR_X_A_keeps_the_low_byte", {0x1F, 0x18}, {.x = 0x1234, .s = S0}, {.a = 0x34, .x = 0x1234, .s = S0}},
        op_case{
            "TFR_X_DP_keeps_the_low_byte", {0x1F, 0x1B}, {.x = 0x1234, .s = S0}, {.dp = 0x34, .x = 0x1234, .s = S0}},
        op_case{"TFR_D_Y", {0x1F, 0x02}, {.a = 0x12, .b = 0x34, .s = S0}, {.a = 0x12, .b = 0x34, .y = 0x1234, .s = S0}},
        op_case{"TFR_U_D", {0x1F, 0x30}, {.u = 0xABCD, .s = S0}, {.a = 0xAB, .b = 0xCD, .u = 0xABCD, .s = S0}},
        op_case{"TFR_X_PC_jumps", {0x1F, 0x15}, {.x = 0x2000, .s = S0}, {.x = 0x2000, .s = S0, .pc = 0x2000}},
        op_case{"TFR_A_CC", {0x1F, 0x8A}, {.a = 0x0F, .s = S0}, {.cc = 0x0F, .a = 0x0F, .s = S0}},
        op_case{"TFR_code6_to_CC_copies_CC", {0x1F, 0x6A}, {.cc = N | C, .s = S0}, {.cc = N | C, .s = S0}},
        op_case{"TFR_code7_reads_CC", {0x1F, 0x78}, {.cc = E | Z, .s = S0}, {.cc = E | Z, .a = E | Z, .s = S0}},
        op_case{"EXG_A_B", {0x1E, 0x89}, {.a = 0x11, .b = 0x22, .s = S0}, {.a = 0x22, .b = 0x11, .s = S0}},
        op_case{"EXG_X_Y", {0x1E, 0x12}, {.x = 0x1111, .y = 0x2222, .s = S0}, {.x = 0x2222, .y = 0x1111, .s = S0}},
        op_case{"EXG_A_CC", {0x1E, 0x8A}, {.cc = C, .a = 0x50, .s = S0}, {.cc = 0x50, .a = C, .s = S0}},
        op_case{"EXG_D_X",
                {0x1E, 0x01},
                {.a = 0x12, .b = 0x34, .x = 0xABCD, .s = S0},
                {.a = 0xAB, .b = 0xCD, .x = 0x1234, .s = S0}},
        op_case{
            "EXG_A_X_narrows", {0x1E, 0x81}, {.a = 0x12, .x = 0xABCD, .s = S0}, {.a = 0xCD, .x = 0x0012, .s = S0}}));

// Checks the narrowing through a second instruction, so that a wide value kept inside A would show
// up in what is stored and not just in the register that is read back.
TEST_F(M6809Test, AWideValueTransferredIntoAStoresItsLowByte) {
  load(ORIGIN, {0x1F, 0x18, 0xB7, 0x30, 0x00});  // TFR X,A; STA $3000
  put({.x = 0x1234, .pc = ORIGIN}, m6809_set_x | m6809_set_pc);
  run(1);
  run(1);
  EXPECT_EQ(memory[0x3000], 0x34);
}

// PSHS, PULS, PSHU and PULU move registers in post-byte order, 1 or 2 cycles each.
TEST_F(M6809Test, PushingEverythingOnSLaysOutTheRegistersCcLowest) {
  // Post-byte 0xFF selects all eight registers.
  load(ORIGIN, {0x34, 0xFF});
  // The registers hold different values, so two of them pushed in the wrong order can't go
  // unnoticed.
  put({.cc = N, .dp = 0x44, .a = 0x11, .b = 0x22, .x = 0x3333, .y = 0x5555, .u = 0x6666, .s = STACK, .pc = ORIGIN},
      m6809_set_all & ~(m6809_set_cycles | m6809_set_threshold));
  // Five cycles plus one for each byte pushed: four 8-bit registers and four 16-bit ones make 12.
  EXPECT_EQ(run(1), 5u + 12u);
  EXPECT_EQ(regs().s, STACK - 12u);
  // From the lowest address up: CC, A, B, DP, X, Y, U, PC, with the high byte of a word first. The
  // last two bytes are the PC after the two-byte instruction, ORIGIN + 2 = 0x1002.
  const Uint8 expected[12] = {N, 0x11, 0x22, 0x44, 0x33, 0x33, 0x55, 0x55, 0x66, 0x66, 0x10, 0x02};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(memory[STACK - 12 + i], expected[i]) << i;
}

// The reverse of the push above: the same layout is put at S by hand, and the pulled PC makes the
// instruction act as a jump.
TEST_F(M6809Test, PullingEverythingFromSRestoresTheRegistersAndJumps) {
  const Uint8 stacked[12] = {E | Z, 0x11, 0x22, 0x44, 0x33, 0x33, 0x55, 0x55, 0x66, 0x66, 0x20, 0x00};
  for (int i = 0; i < 12; ++i) memory[STACK + i] = stacked[i];
  load(ORIGIN, {0x35, 0xFF});
  EXPECT_EQ(run_at(ORIGIN), 5u + 12u);
  // S ends 12 higher, and the PC is the stacked 0x2000 rather than the address after the
  // instruction.
  EXPECT_EQ(registers(), registers_of({.cc = E | Z,
                                       .dp = 0x44,
                                       .a = 0x11,
                                       .b = 0x22,
                                       .x = 0x3333,
                                       .y = 0x5555,
                                       .u = 0x6666,
                                       .s = STACK + 12u,
                                       .pc = 0x2000}));
}

TEST_F(M6809Test, TheUserStackPushesAndPullsS) {
  // In post-byte 0x46, bit 6 means S because the stack in use is U; bits 2 and 1 are B and A.
  load(ORIGIN, {0x36, 0x46, 0x37, 0x46});  // PSHU S,B,A; PULU S,B,A
  put({.a = 0x01, .b = 0x02, .u = 0x7000, .s = 0x1234, .pc = ORIGIN},
      m6809_set_a | m6809_set_b | m6809_set_u | m6809_set_s | m6809_set_pc);
  EXPECT_EQ(run(1), 5u + 4u);
  EXPECT_EQ(regs().u, 0x7000u - 4u);
  // S goes first and lands highest, at 0x6FFE, then B at 0x6FFD and A at 0x6FFC, where U ends.
  EXPECT_EQ(word_at(0x7000 - 2), 0x1234);
  EXPECT_EQ(memory[0x7000 - 3], 0x02);
  EXPECT_EQ(memory[0x7000 - 4], 0x01);
  // Wipes the three registers so that the values checked below can only have come from the stack.
  // U is left alone because the pull starts from it.
  put({.a = 0, .b = 0, .s = 0}, m6809_set_a | m6809_set_b | m6809_set_s);
  EXPECT_EQ(run(1), 5u + 4u);
  EXPECT_EQ(regs().s, 0x1234u);
  EXPECT_EQ(regs().a, 0x01u);
  EXPECT_EQ(regs().b, 0x02u);
  EXPECT_EQ(regs().u, 0x7000u);
}

// CWAI and SYNC run straight through here with no interrupt pending: they cost their cycles, and
// the PC moves on to the next instruction.
TEST_F(M6809Test, CwaiAndSyncDoNotWaitOrPush) {
  load(ORIGIN, {0x3C, 0xEF, 0x13, 0x12});
  // Empties the access log so that the check at the end sees the accesses of these two
  // instructions.
  accesses.clear();
  EXPECT_EQ(run_at(ORIGIN), 20u);
  EXPECT_EQ(run(1), 4u);
  // Two bytes of CWAI and one of SYNC, which leaves the PC at the NOP.
  EXPECT_EQ(pc(), ORIGIN + 3u);
  EXPECT_EQ(regs().s, STACK);
  for (const m6809_access& a : accesses) EXPECT_NE(a.kind, 'w');
}

// The trap opcode 0x02.
TEST_F(M6809Test, TheDefaultTrapRunsANopInTwoCycles) {
  // The LDA behind the trap shows that 0x02 takes up one byte: if it took more, the next run would
  // not load 0x42.
  load(ORIGIN, {0x02, 0x86, 0x42});
  EXPECT_EQ(run_at(ORIGIN), 2u);
  EXPECT_EQ(pc(), ORIGIN + 1u);
  run(1);
  EXPECT_EQ(regs().a, 0x42u);
}

// The trap function returns the index of the opcode to run in place of 0x02. What it writes to the
// context must be in the registers when that opcode executes.
TEST_F(M6809Test, ATrapRunsTheOpcodeItNamesWithTheRegistersItLeaves) {
  struct trap_record {
    Uint32 index;
    Uint32 seen_pc = 0;
  } record{0x86};  // LDA immediate, its operand following the 0x02
  // A lambda without captures converts to a plain function pointer, so its state comes in through
  // the argument. The record must outlive the runs below.
  cpu.set_trap(
      [](void* argument, m6809_context* context) {
        auto* r = static_cast<trap_record*>(argument);
        // The PC is already past the 0x02 here, at the byte the chosen opcode reads as its
        // operand.
        r->seen_pc = context->pc;
        context->b = 0x77;
        context->x = 0xBEEF;
        return r->index;
      },
      &record);
  load(ORIGIN, {0x02, 0x99});
  // The cost is that of LDA immediate alone; the trap adds nothing.
  EXPECT_EQ(run_at(ORIGIN), 2u);
  EXPECT_EQ(record.seen_pc, ORIGIN + 1u);
  // A comes from the operand byte, B and X from the trap function.
  EXPECT_EQ(regs().a, 0x99u);
  EXPECT_EQ(regs().b, 0x77u);
  EXPECT_EQ(regs().x, 0xBEEFu);
  EXPECT_EQ(pc(), ORIGIN + 2u);

  // A page-1 index: LDY immediate, whose length counts the prefix that 0x02 stands for.
  record.index = 0x18E;
  load(ORIGIN, {0x02, 0x12, 0x34});
  // LDY immediate is normally the four bytes 10 8E hi lo. Here the 0x02 replaces both opcode
  // bytes, so the PC advances by 3 and not by 4.
  EXPECT_EQ(run_at(ORIGIN), 4u);
  EXPECT_EQ(regs().y, 0x1234u);
  EXPECT_EQ(pc(), ORIGIN + 3u);
}

// An index that can't be run must fall back to a NOP and not reach past the opcode tables or call
// the trap again without end.
TEST_F(M6809Test, ATrapNamingNoOpcodeOrItselfRunsANop) {
  Uint32 index = 0;
  cpu.set_trap(
      [](void* argument, m6809_context*) { return *static_cast<Uint32*>(argument); }, &index);
  load(ORIGIN, {0x02});
  // Page 1 starts at 0x100, so 0x300 would be the start of a page 3. 0xFFFFFFFF is the largest
  // index, and 0x02 is the trap opcode itself.
  for (Uint32 bad : {0x300u, 0xFFFFFFFFu, 0x02u}) {
    index = bad;
    EXPECT_EQ(run_at(ORIGIN), 2u) << bad;
    EXPECT_EQ(pc(), ORIGIN + 1u) << bad;
  }
}

TEST_F(M6809Test, InfoShowsOneRegisterPerIndex) {
  put({.cc = 0xD5, .a = 0x12, .b = 0x34, .x = 0x5678, .y = 0x9ABC, .u = 0xDEF0, .s = 0x0FED, .pc = 0xCBA9});
  // S is printed without padding, so 0x0FED shows as FED, while CC is padded to four digits. Index
  // 8, past the last register, gives an empty string, as does -1 below.
  const char* expected[] = {"PC:CBA9", " A:12", " B:34", " X:5678", " Y:9ABC", " U:DEF0", " S:FED", "CC:00D5", ""};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(cpu.info(i), expected[i]) << i;
  EXPECT_EQ(cpu.info(-1), "");
}

TEST_F(M6809Test, ContextOperationsCopyTheRegisters) {
  // Each field gets its own value, so a swapped or skipped one changes the comparison.
  m6809_context in{
      .cc = 0xFF, .dp = 1, .a = 2, .b = 3, .x = 4, .y = 5, .u = 6, .s = 7, .pc = 8, .cycles = 9, .threshold = 10};
  // An ASSERT, because get_context writes through a raw byte pointer and the test must stop if the
  // sizes differ.
  ASSERT_EQ(cpu.context_size(), sizeof(m6809_context));
  cpu.set_context(reinterpret_cast<const Uint8*>(&in));
  m6809_context out;
  cpu.get_context(reinterpret_cast<Uint8*>(&out));
  EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
  EXPECT_EQ(cpu.pc(), 8u);

  // Values wider than the registers are cut to them.
  m6809_context wide{.dp = 0x1FF, .a = 0x123, .x = 0x12345};
  // The mask limits the write to these three registers: 0x1FF becomes 0xFF, 0x123 becomes 0x23 and
  // 0x12345 becomes 0x2345.
  cpu.set_context(&wide, m6809_set_dp | m6809_set_a | m6809_set_x);
  EXPECT_EQ(regs().dp, 0xFFu);
  EXPECT_EQ(regs().a, 0x23u);
  EXPECT_EQ(regs().x, 0x2345u);
}

}  // namespace
