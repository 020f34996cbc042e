// Condition codes of the arithmetic instructions over every pair of 8-bit operands, compared with
// the definitions of the programmer's manual (the boolean forms on the result bits), and the
// signed and unsigned compares they serve.
#include <random>

#include "m6809_test_board.h"

namespace {

using namespace flag;

// Tests one bit by position. The flag helpers pass 7 or 15 as the sign bit, so the same formulas
// serve both operand widths.
bool bit(Uint32 v, int n) { return (v >> n) & 1; }

// The manual's definitions. x is the register, m the operand, r the 8-bit (or 16-bit) result.
Uint32 nz(Uint32 r, int top) { return (bit(r, top) ? N : 0) | ((r & ((2u << top) - 1)) == 0 ? Z : 0); }

// V is set when the operands' signs differ and the result's sign is not that of x; C is the
// borrow. For x 0x00 and m 0x80, r is 0x80: the sign bits are 0, 1, 1, which gives N, V and C. A
// borrow coming in needs no argument of its own because r already includes it.
Uint32 subtract_flags(Uint32 x, Uint32 m, Uint32 r, int top) {
  bool x7 = bit(x, top), m7 = bit(m, top), r7 = bit(r, top);
  bool v = (x7 && !m7 && !r7) || (!x7 && m7 && r7);
  // The middle term covers equal sign bits with a borrow from below: 0x80 - 0x80 - 1 gives 0xFF,
  // and only m7 && r7 catches it.
  bool c = (!x7 && m7) || (m7 && r7) || (r7 && !x7);
  return nz(r, top) | (v ? V : 0) | (c ? C : 0);
}

// V needs two operands of one sign and a result of the other. 0x7F + 0x01 = 0x80 gives N and V
// without C, while 0xFF + 0x01 = 0x00 gives Z and C without V.
Uint32 add_flags(Uint32 x, Uint32 m, Uint32 r, int top) {
  bool x7 = bit(x, top), m7 = bit(m, top), r7 = bit(r, top);
  bool v = (x7 && m7 && !r7) || (!x7 && !m7 && r7);
  bool c = (x7 && m7) || (m7 && !r7) || (!r7 && x7);
  return nz(r, top) | (v ? V : 0) | (c ? C : 0);
}

// This is the carry formula of add_flags moved down to bit 3. A carry coming in is seen through r,
// so ADC and ADD share it.
bool half_carry(Uint32 x, Uint32 m, Uint32 r) {
  bool x3 = bit(x, 3), m3 = bit(m, 3), r3 = bit(r, 3);
  return (x3 && m3) || (m3 && !r3) || (!r3 && x3);
}

enum class alu { sub, cmp, sbc, add, adc };

struct alu_case {
  const char* name;
  alu op;
  Uint8 opcode;  // immediate form on A
};

void PrintTo(const alu_case& c, std::ostream* os) { *os << c.name; }

class M6809AluFlagsTest : public M6809Test, public ::testing::WithParamInterface<alu_case> {};

// Runs 2 * 256 * 256 = 131072 instructions for each opcode. Both carry values are tried even for
// the operations that ignore C, to show that they do ignore it.
TEST_P(M6809AluFlagsTest, AllOperandPairsGiveThePublishedFlags) {
  const alu_case& t = GetParam();
  int mismatches = 0;
  for (Uint32 carry = 0; carry <= 1; ++carry) {
    for (Uint32 x = 0; x < 256; ++x) {
      for (Uint32 m = 0; m < 256; ++m) {
        // Bits the instruction must leave alone vary with the operands.
        Uint32 cc_in = carry | (((x ^ m) & 1) ? H : 0) | ((m & 2) ? (E | F | I) : 0) | ((x & 2) ? (N | Z | V) : 0);
        // The operand is part of the instruction, so the code is rewritten for every pair.
        load(ORIGIN, {t.opcode, Uint8(m)});
        put({.cc = cc_in, .a = x, .pc = ORIGIN}, m6809_set_cc | m6809_set_a | m6809_set_pc);
        run(1);

        // Only SBC and ADC use the carry in the sum; for the others it is set in CC but must not
        // affect the result.
        Uint32 cin = (t.op == alu::sbc || t.op == alu::adc) ? carry : 0;
        bool subtract = t.op == alu::sub || t.op == alu::cmp || t.op == alu::sbc;
        // Unsigned arithmetic wraps, so 0 - 1 masks to 0xFF.
        Uint32 r = (subtract ? x - m - cin : x + m + cin) & 0xFF;
        Uint32 expect_a = t.op == alu::cmp ? x : r;
        Uint32 expect_cc = (cc_in & (E | F | I)) | (subtract ? subtract_flags(x, m, r, 7) : add_flags(x, m, r, 7));
        if (subtract)
          expect_cc |= cc_in & H;  // unchanged
        else if (half_carry(x, m, r))
          expect_cc |= H;

        m6809_context got = regs();
        // The count rises only on a wrong result, and only the first five are printed, so a broken
        // flag does not flood the output. The check after the loops still fails on any of them.
        if ((got.a != expect_a || got.cc != expect_cc) && ++mismatches <= 5)
          ADD_FAILURE() << t.name << " x=" << x << " m=" << m << " carry=" << carry << ": A=" << got.a
                        << " CC=" << got.cc << ", expected A=" << expect_a << " CC=" << expect_cc;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Exhaustive, M6809AluFlagsTest,
                         ::testing::Values(alu_case{"SUBA", alu::sub, 0x80}, alu_case{"CMPA", alu::cmp, 0x81},
                                           alu_case{"SBCA", alu::sbc, 0x82}, alu_case{"ADDA", alu::add, 0x8B},
                                           alu_case{"ADCA", alu::adc, 0x89}));

// C goes in set for even values and clear for odd ones, so the test sees it both cleared and set.
// NEGA of 0 starts with C set and must end with Z alone; any other value sets C, and only 0x80,
// which negates to itself, sets V.
TEST_F(M6809Test, NegOfEveryValueGivesThePublishedFlags) {
  for (Uint32 x = 0; x < 256; ++x) {
    Uint32 cc_in = (x & 1) ? (H | E) : C;
    load(ORIGIN, {0x40});  // NEGA
    put({.cc = cc_in, .a = x, .pc = ORIGIN}, m6809_set_cc | m6809_set_a | m6809_set_pc);
    run(1);
    Uint32 r = (0u - x) & 0xFF;
    Uint32 expect = (cc_in & (E | H)) | nz(r, 7) | (r == 0x80 ? V : 0) | (r != 0 ? C : 0);
    ASSERT_EQ(regs().a, r) << x;
    ASSERT_EQ(cc(), expect) << "NEGA of " << x;
  }
}

// The operand negates to itself, so the cell keeps 0x80 and the flags carry the evidence. The
// address 0x0040 relies on DP being 0.
TEST_F(M6809Test, NegOfMemoryMatchesNegOfARegister) {
  memory[0x0040] = 0x80;
  load(ORIGIN, {0x00, 0x40});  // NEG <$40
  run_at(ORIGIN);
  EXPECT_EQ(memory[0x0040], 0x80);
  EXPECT_EQ(cc(), N | V | C);
}

// The cases the overflow mend is about: an operand of 0x80 (0x8000 for the 16-bit forms).
TEST_F(M6809Test, SubtractingTheMostNegativeOperandOverflowsOnlyWhenTheSignFlips) {
  struct sub_case {
    Uint8 a, m;
    Uint32 cc;
  } cases[] = {
      {0x00, 0x80, N | V | C},  // 0 - (-128) = +128 overflows
      {0x80, 0x80, Z},          // -128 - (-128) = 0
      {0x7F, 0x80, N | V | C},  // 127 - (-128)
      {0xFF, 0x80, 0},          // -1 - (-128) = 127
  };
  for (const sub_case& t : cases) {
    load(ORIGIN, {0x80, t.m});  // SUBA #m
    put({.cc = 0, .a = t.a, .pc = ORIGIN}, m6809_set_cc | m6809_set_a | m6809_set_pc);
    run(1);
    // The casts make the operands print as numbers; a Uint8 would be streamed as a character.
    EXPECT_EQ(cc(), t.cc) << int(t.a) << " - " << int(t.m);
  }
}

// CMPA then a branch, over every pair: the branches agree with C++'s own signed and unsigned
// comparisons.
TEST_F(M6809Test, CompareAndBranchAgreeWithSignedAndUnsignedOrder) {
  struct branch {
    const char* name;
    Uint8 opcode;
    // Receives both readings of the same two bytes and uses the pair that suits the branch. The
    // lambdas capture nothing, so they convert to a plain function pointer.
    bool (*holds)(int sx, int sm, unsigned ux, unsigned um);
  } branches[] = {
      {"BLT", 0x2D, [](int sx, int sm, unsigned, unsigned) { return sx < sm; }},
      {"BGE", 0x2C, [](int sx, int sm, unsigned, unsigned) { return sx >= sm; }},
      {"BGT", 0x2E, [](int sx, int sm, unsigned, unsigned) { return sx > sm; }},
      {"BLE", 0x2F, [](int sx, int sm, unsigned, unsigned) { return sx <= sm; }},
      {"BLO", 0x25, [](int, int, unsigned ux, unsigned um) { return ux < um; }},
      {"BHS", 0x24, [](int, int, unsigned ux, unsigned um) { return ux >= um; }},
      {"BHI", 0x22, [](int, int, unsigned ux, unsigned um) { return ux > um; }},
      {"BLS", 0x23, [](int, int, unsigned ux, unsigned um) { return ux <= um; }},
      {"BEQ", 0x27, [](int sx, int sm, unsigned, unsigned) { return sx == sm; }},
      {"BNE", 0x26, [](int sx, int sm, unsigned, unsigned) { return sx != sm; }},
  };
  int mismatches = 0;
  for (const branch& b : branches) {
    // The branch sits behind the two-byte CMPA and is written once per opcode, as the inner loop
    // replaces only the first two bytes.
    load(ORIGIN + 2, {b.opcode, 0x10});
    for (unsigned x = 0; x < 256; ++x) {
      for (unsigned m = 0; m < 256; ++m) {
        memory[ORIGIN] = 0x81;  // CMPA #m
        memory[ORIGIN + 1] = Uint8(m);
        put({.cc = 0, .a = x, .pc = ORIGIN}, m6809_set_cc | m6809_set_a | m6809_set_pc);
        run(1);
        // The second call runs the branch from the PC and flags that CMPA left, so nothing may be
        // put in between.
        run(1);
        // The branch ends at ORIGIN + 4 and its offset counts from there; falling through leaves
        // PC at ORIGIN + 4 itself.
        bool taken = pc() == ORIGIN + 4u + 0x10;
        // The byte 0x80 is -128 to the signed tests and 128 to the unsigned ones, so against 0x01
        // BLT branches and BLO does not.
        bool expected = b.holds(Sint8(x), Sint8(m), x, m);
        if (taken != expected && ++mismatches <= 5)
          ADD_FAILURE() << "CMPA #" << m << " with A=" << x << " then " << b.name
                        << (taken ? " branched" : " fell through");
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The 16-bit forms over the corner values and a fixed random sample.
struct wide_case {
  const char* name;
  std::vector<Uint8> opcode;  // immediate form
  bool subtract, stores;      // stores: the result goes to D
  // Null stands for D, which the context holds as separate A and B.
  Uint32 m6809_context::*reg;
};

void PrintTo(const wide_case& c, std::ostream* os) { *os << c.name; }

class M6809WideFlagsTest : public M6809Test, public ::testing::WithParamInterface<wide_case> {
 protected:
  // Reads back the register under test as one 16-bit value, joining A and B when the case names no
  // register.
  Uint32 get_operand_register(const m6809_context& c) const {
    const wide_case& t = GetParam();
    return t.reg ? c.*t.reg : (c.a << 8) | c.b;
  }
};

// The 11 corner values give 121 pairs, and the random ones bring the total to 20121 for each
// instruction.
TEST_P(M6809WideFlagsTest, CornerValuesAndASampleGiveThePublishedFlags) {
  const wide_case& t = GetParam();
  std::vector<Uint32> values = {0x0000, 0x0001, 0x007F, 0x0080, 0x00FF, 0x0100, 0x7FFF, 0x8000, 0x8001, 0xFF00, 0xFFFF};
  std::vector<std::pair<Uint32, Uint32>> pairs;
  for (Uint32 x : values)
    for (Uint32 m : values) pairs.push_back({x, m});
  // The constant seed repeats the same sample on each run, so a failing pair can be reproduced.
  std::mt19937 random(6809);
  for (int i = 0; i < 20000; ++i) pairs.push_back({random() & 0xFFFF, random() & 0xFFFF});

  int mismatches = 0;
  for (auto [x, m] : pairs) {
    std::vector<Uint8> code = t.opcode;
    // The operand follows the opcode high byte first: CMPX with 0x1234 is 8C 12 34.
    code.push_back(Uint8(m >> 8));
    code.push_back(Uint8(m));
    for (size_t i = 0; i < code.size(); ++i) memory[ORIGIN + i] = code[i];
    m6809_context c = regs();
    c.cc = 0;
    c.pc = ORIGIN;
    c.a = x >> 8;
    c.b = x & 0xFF;
    // D is loaded with x in every case, but for the index and stack registers the operand has to
    // go here as well.
    if (t.reg) c.*t.reg = x;
    put(c);
    run(1);

    Uint32 r = (t.subtract ? x - m : x + m) & 0xFFFF;
    Uint32 expect_cc = t.subtract ? subtract_flags(x, m, r, 15) : add_flags(x, m, r, 15);
    m6809_context got = regs();
    // A compare must leave its register as it was.
    Uint32 expect_value = t.stores ? r : x;
    if ((got.cc != expect_cc || get_operand_register(got) != expect_value) && ++mismatches <= 5)
      ADD_FAILURE() << t.name << " x=" << x << " m=" << m << ": CC=" << got.cc << " expected " << expect_cc;
  }
  EXPECT_EQ(mismatches, 0);
}

// The two-byte opcodes start with a 0x10 or 0x11 prefix, which selects a different instruction for
// the byte that follows: 0x83 alone is SUBD, but CMPD after 0x10 and CMPU after 0x11.
INSTANTIATE_TEST_SUITE_P(Sampled, M6809WideFlagsTest,
                         ::testing::Values(wide_case{"SUBD", {0x83}, true, true, nullptr},
                                           wide_case{"ADDD", {0xC3}, false, true, nullptr},
                                           wide_case{"CMPD", {0x10, 0x83}, true, false, nullptr},
                                           wide_case{"CMPX", {0x8C}, true, false, &m6809_context::x},
                                           wide_case{"CMPY", {0x10, 0x8C}, true, false, &m6809_context::y},
                                           wide_case{"CMPU", {0x11, 0x83}, true, false, &m6809_context::u},
                                           wide_case{"CMPS", {0x11, 0x8C}, true, false, &m6809_context::s}));

// DAA after ADDA or ADCA of two BCD bytes gives their decimal sum and carry.
TEST_F(M6809Test, DaaAfterAddingBcdBytesGivesTheDecimalSum) {
  for (Uint32 carry = 0; carry <= 1; ++carry) {
    for (Uint32 x = 0; x < 100; ++x) {
      for (Uint32 y = 0; y < 100; ++y) {
        // Packs two decimal digits into one byte, so 47 becomes 0x47.
        Uint8 bx = Uint8((x / 10) << 4 | (x % 10)), by = Uint8((y / 10) << 4 | (y % 10));
        load(ORIGIN, {0x89, by, 0x19});  // ADCA #by; DAA
        put({.cc = carry, .a = bx, .pc = ORIGIN}, m6809_set_cc | m6809_set_a | m6809_set_pc);
        // DAA depends on the H and C that the addition leaves, so the two must run back to back.
        // For 99 + 99 + 1 the addition leaves 0x33 with both set, and DAA adds 0x66 to give 0x99
        // with C still set, which stands for 199.
        run(1);
        run(1);
        Uint32 sum = x + y + carry;
        Uint32 expect = (sum % 100 / 10) << 4 | (sum % 10);
        ASSERT_EQ(regs().a, expect) << x << " + " << y << " + " << carry;
        ASSERT_EQ(bool(cc() & C), sum >= 100) << x << " + " << y << " + " << carry;
        // Z follows the corrected byte, not the full sum: 50 + 50 leaves A at 0 with both Z and C
        // set.
        ASSERT_EQ(bool(cc() & Z), expect == 0);
      }
    }
  }
}

// Outside valid BCD, the correction follows the chip: the high digit is corrected from A as the
// addition left it and C, and C once set stays set.
TEST_F(M6809Test, DaaFollowsTheChipOutsideValidBcd) {
  struct daa_case {
    Uint8 a;
    Uint32 cc_in;
    Uint8 a_out;
    bool carry_out;
  } cases[] = {
      {0x9A, 0, 0x00, true}, {0x8A, 0, 0x90, false}, {0x94, H, 0x9A, false}, {0xA0, C, 0x00, true},
      {0xF0, C, 0x50, true}, {0x00, C, 0x60, true},  {0x0F, 0, 0x15, false}, {0xFF, 0, 0x65, true},
  };
  for (const daa_case& t : cases) {
    load(ORIGIN, {0x19});
    // V is set on the way in so that an instruction that clears it would be noticed.
    put({.cc = t.cc_in | V, .a = t.a, .pc = ORIGIN}, m6809_set_cc | m6809_set_a | m6809_set_pc);
    run(1);
    EXPECT_EQ(regs().a, t.a_out) << int(t.a);
    EXPECT_EQ(bool(cc() & C), t.carry_out) << int(t.a);
    EXPECT_EQ(cc() & (V | H), V | (t.cc_in & H)) << "V and H untouched";
  }
}

TEST_F(M6809Test, AdcCountsTheCarryInTheHalfCarry) {
  load(ORIGIN, {0x89, 0x0F});  // ADCA #$0F
  put({.cc = C, .a = 0x01, .pc = ORIGIN}, m6809_set_cc | m6809_set_a | m6809_set_pc);
  run(1);
  EXPECT_EQ(regs().a, 0x11u);
  // 0x01 + 0x0F + 1 = 0x11 carries out of bit 3 but not out of bit 7, so H is set and the C that
  // came in is cleared. Comparing the whole register checks both.
  EXPECT_EQ(cc(), H);
}

// Each of the 256 values has to survive being written and read back, whatever form the core keeps
// its flags in.
TEST_F(M6809Test, WrittenConditionCodesBuildBackUnchanged) {
  for (Uint32 value = 0; value < 256; ++value) {
    put({.cc = value}, m6809_set_cc);
    ASSERT_EQ(cc(), value);
  }
  put({.cc = 0x1FF}, m6809_set_cc);
  EXPECT_EQ(cc(), 0xFFu) << "only the low 8 bits count";
}

}  // namespace
