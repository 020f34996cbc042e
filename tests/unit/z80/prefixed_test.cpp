/*
 * Runs single instructions behind the CB, DD, FD and ED prefixes and checks their cycles,
 * registers, flags and memory. Each row of the table carries a program, a function that prepares
 * registers and memory, and one that checks them; the parameterized test sets common start values,
 * lets the row change them, runs one step and hands over the result. The rows lean on those start
 * values: HL, IX and IY all point at 0x4000, SP is 0x8000 and F is 0. Two tests at the end stand
 * apart because they need the error output or a run of several steps.
 */
#include "z80_test_board.h"

namespace {

constexpr Uint16 origin = 0x0100;
constexpr Uint16 data_address = 0x4000;

using setup_fn = void (*)(z80_context&, std::vector<Uint8>&);
using check_fn = void (*)(const z80_context&, const std::vector<Uint8>&);

// One instruction run with a budget of 1, so the call returns exactly its cycles.
struct prefixed_case {
  const char* name;
  std::vector<Uint8> program;
  // Gets a copy of the registers, written back after it returns, and the live memory.
  setup_fn setup;
  Uint32 cycles;
  check_fn check;
};

void PrintTo(const prefixed_case& c, std::ostream* os) { *os << c.name; }

class Z80PrefixedTest : public Z80Test, public ::testing::WithParamInterface<prefixed_case> {};

TEST_P(Z80PrefixedTest, RunsWithItsCyclesAndEffects) {
  const prefixed_case& c = GetParam();
  for (size_t i = 0; i < c.program.size(); ++i) memory[origin + i] = c.program[i];
  // The common start has to come before the row's setup, which may override it.
  change([](z80_context& r) {
    r.sp.w = 0x8000;
    r.hl.w = data_address;
    r.ix.w = data_address;
    r.iy.w = data_address;
    r.af.b.l = 0;
  });
  z80_context start = regs();
  c.setup(start, memory);
  put(start);
  // Undefined ED opcodes write to stderr. The text is caught and dropped here, and the capture has
  // to end before the next test starts its own.
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_at(origin, 1), c.cycles);
  testing::internal::GetCapturedStderr();
  c.check(regs(), memory);
}

const prefixed_case cases[] = {
    {"SllOf80GivesOneWithCarry", {0xCB, 0x37}, [](z80_context& r, auto&) { r.af.b.h = 0x80; }, 8,
     [](const z80_context& r, auto&) {
       // The shift moves a 1 into bit 0, where a plain left shift of 0x80 would leave 0; the old
       // bit 7 becomes the carry.
       EXPECT_EQ(r.af.b.h, 0x01);
       EXPECT_EQ(r.af.b.l & 0x01, 0x01);
     }},
    {"Bit7OfMemoryClearsBits5And3", {0xCB, 0x7E}, [](z80_context&, auto& m) { m[data_address] = 0x80; }, 12,
     [](const z80_context& r, auto&) { EXPECT_EQ(r.af.b.l, 0x90); }},
    {"Bit7OfRegisterCopiesBits5And3", {0xCB, 0x78}, [](z80_context& r, auto&) { r.bc.b.h = 0xA8; }, 8,
     [](const z80_context& r, auto&) { EXPECT_EQ(r.af.b.l, 0xB8); }},
    {"BitOfAClearBitSetsZeroAndParity", {0xCB, 0x47}, [](z80_context& r, auto&) { r.af.w = 0xFE01; }, 8,
     [](const z80_context& r, auto&) { EXPECT_EQ(r.af.b.l, 0x10 | 0x40 | 0x04 | 0x28 | 0x01); }},
    {"DdFdPrefixKeepsTheFirstRegister", {0xDD, 0xFD, 0x21, 0x34, 0x12}, [](z80_context&, auto&) {}, 18,
     [](const z80_context& r, auto&) {
       // The first of the two prefixes picks the register. The second adds its 4 cycles (4 + 14 =
       // 18) and one step of R, but changes nothing else.
       EXPECT_EQ(r.ix.w, 0x1234);
       EXPECT_EQ(r.iy.w, data_address);
       EXPECT_EQ(r.pc.w, origin + 5);
       EXPECT_EQ(r.r, 3);
     }},
    {"FdDdCbSetsABitAtIyPlusD", {0xFD, 0xDD, 0xCB, 0x01, 0xC6}, [](z80_context& r, auto&) { r.ix.w = 0; }, 27,
     [](const z80_context& r, auto& m) {
       // IX was set to 0, so a hit at 0x4001 proves that IY, named by the first prefix, gave the
       // address. R counts both prefixes and the CB byte, not the displacement or the final
       // opcode.
       EXPECT_EQ(m[data_address + 1], 0x01);
       EXPECT_EQ(r.pc.w, origin + 5);
       EXPECT_EQ(r.r, 3);
     }},
    {"DdCbNegativeDisplacement", {0xDD, 0xCB, 0xFF, 0xC6}, [](z80_context&, auto&) {}, 23,
     [](const z80_context&, auto& m) { EXPECT_EQ(m[data_address - 1], 0x01); }},
    {"DdCbRotateAlsoStoresInB", {0xDD, 0xCB, 0x05, 0x00}, [](z80_context&, auto& m) { m[data_address + 5] = 0x81; }, 23,
     [](const z80_context& r, auto& m) {
       // 0x81 rotated left gives 0x03 with a carry. The low three bits of the last byte name B,
       // which receives the result besides memory.
       EXPECT_EQ(m[data_address + 5], 0x03);
       EXPECT_EQ(r.bc.b.h, 0x03);
       EXPECT_EQ(r.af.b.l & 0x01, 0x01);
     }},
    {"DdCbBitIgnoresTheRegisterBits", {0xDD, 0xCB, 0x02, 0x78}, [](z80_context&, auto& m) { m[data_address + 2] = 0xA8; },
     20, [](const z80_context& r, auto&) { EXPECT_EQ(r.af.b.l, 0x90); }},
    {"DdOnAnUnchangedOpcodeRunsIt", {0xDD, 0x80}, [](z80_context& r, auto&) { r.af.b.h = 1, r.bc.b.h = 2; }, 4,
     [](const z80_context& r, auto&) { EXPECT_EQ(r.af.b.h, 3); }},
    {"DdLoadBcCountsFour", {0xDD, 0x01, 0x34, 0x12}, [](z80_context&, auto&) {}, 4,
     [](const z80_context& r, auto&) {
       // An opcode that the prefix does not change runs with its operands, but the call counts 4
       // cycles for it. The taken CALL below counts 11, the same 4 plus 7 for being taken.
       EXPECT_EQ(r.bc.w, 0x1234);
       EXPECT_EQ(r.pc.w, origin + 4);
     }},
    {"DdTakenCallAddsItsExtra", {0xDD, 0xC4, 0x00, 0x20}, [](z80_context&, auto&) {}, 11,
     [](const z80_context& r, auto&) { EXPECT_EQ(r.pc.w, 0x2000); }},
    {"DdHaltStaysOnTheHaltByte", {0xDD, 0x76}, [](z80_context&, auto&) {}, 4,
     [](const z80_context& r, auto&) {
       // PC rests on the HALT opcode, not on the prefix before it.
       EXPECT_EQ(r.pc.w, origin + 1);
       EXPECT_EQ(r.halted, 1);
     }},
    {"DdEdRunsTheEdInstruction", {0xDD, 0xED, 0x44}, [](z80_context& r, auto&) { r.af.b.h = 1; }, 12,
     [](const z80_context& r, auto&) {
       // NEG turns 1 into 0xFF. The DD prefix adds 4 cycles to the 8 of NEG and one fetch to R.
       EXPECT_EQ(r.af.b.h, 0xFF);
       EXPECT_EQ(r.r, 3);
     }},
    {"DdExDeHlIsUnaffected", {0xDD, 0xEB}, [](z80_context& r, auto&) { r.de.w = 0x1111; }, 4,
     [](const z80_context& r, auto&) {
       EXPECT_EQ(r.hl.w, 0x1111);
       EXPECT_EQ(r.ix.w, data_address);
     }},
    {"LdIxhImmediateTakesNine", {0xDD, 0x26, 0x77}, [](z80_context&, auto&) {}, 9,
     [](const z80_context& r, auto&) { EXPECT_EQ(r.ix.w, 0x7700); }},
    {"LdAIylTakesNine", {0xFD, 0x7D}, [](z80_context& r, auto&) { r.iy.w = 0x1234; }, 9,
     [](const z80_context& r, auto&) { EXPECT_EQ(r.af.b.h, 0x34); }},
    {"LdHFromIndexedMemoryKeepsH", {0xDD, 0x66, 0x03}, [](z80_context&, auto& m) { m[data_address + 3] = 0x5A; }, 19,
     [](const z80_context& r, auto&) {
       // With a memory operand the prefix applies to the address alone, so H is the real H and not
       // the high half of IX.
       EXPECT_EQ(r.hl.b.h, 0x5A);
       EXPECT_EQ(r.ix.w, data_address);
     }},
    {"LdIndexedMemoryFromL", {0xFD, 0x75, 0xFE}, [](z80_context& r, auto&) { r.hl.b.l = 0x66; }, 19,
     [](const z80_context&, auto& m) { EXPECT_EQ(m[data_address - 2], 0x66); }},
    {"LdIndexedImmediate", {0xDD, 0x36, 0x04, 0x99}, [](z80_context&, auto&) {}, 19,
     [](const z80_context& r, auto& m) {
       // The displacement comes first in the program, then the value to store.
       EXPECT_EQ(m[data_address + 4], 0x99);
       EXPECT_EQ(r.pc.w, origin + 4);
     }},
    {"AddIxToItself", {0xDD, 0x29}, [](z80_context&, auto&) {}, 15,
     [](const z80_context& r, auto&) { EXPECT_EQ(r.ix.w, 2 * data_address); }},
    {"ExStackWithIy", {0xFD, 0xE3}, [](z80_context&, auto& m) { m[0x8000] = 0x22, m[0x8001] = 0x11; }, 23,
     [](const z80_context& r, auto& m) {
       EXPECT_EQ(r.iy.w, 0x1122);
       // The old IY, 0x4000, went to the stack with its high byte at the higher address.
       EXPECT_EQ(m[0x8001], data_address >> 8);
     }},
    {"EdUndefined77IsANop", {0xED, 0x77}, [](z80_context&, auto&) {}, 8,
     [](const z80_context& r, auto&) { EXPECT_EQ(r.pc.w, origin + 2); }},
    {"RetiCopiesIff2", {0xED, 0x4D}, [](z80_context& r, auto&) { r.iff1 = 1, r.iff2 = 0; }, 8,
     [](const z80_context& r, auto&) {
       // IFF2 is copied into IFF1 here just as in RETN, so an IFF1 that was on goes off when IFF2
       // is clear.
       EXPECT_EQ(r.iff1, 0);
       EXPECT_EQ(r.sp.w, 0x8002);
     }},
    {"RetnCountsEight", {0xED, 0x45}, [](z80_context& r, auto&) { r.iff1 = 0, r.iff2 = 1; }, 8,
     [](const z80_context& r, auto&) { EXPECT_EQ(r.iff1, 1); }},
    {"LdirWithBcOneCopiesOnce", {0xED, 0xB0}, [](z80_context& r, auto& m) { r.bc.w = 1, r.de.w = 0x5000, m[data_address] = 0xAB; },
     16,
     [](const z80_context& r, auto& m) {
       EXPECT_EQ(m[0x5000], 0xAB);
       EXPECT_EQ(r.bc.w, 0);
       // P/V reports whether BC is still above zero after the step; here it has reached 0, so the
       // flag is clear and PC moves on.
       EXPECT_EQ(r.af.b.l & 0x04, 0);
       EXPECT_EQ(r.pc.w, origin + 2);
     }},
    {"LdirRepeatsBySteppingBack", {0xED, 0xB0}, [](z80_context& r, auto&) { r.bc.w = 2, r.de.w = 0x5000; }, 21,
     [](const z80_context& r, auto&) {
       // A repeat is made by putting PC back on the ED byte, so the instruction is fetched anew
       // for the next step and the loop can stop in between.
       EXPECT_EQ(r.pc.w, origin);
       EXPECT_EQ(r.af.b.l & 0x04, 0x04);
     }},
    {"LdAReportsIff2", {0xED, 0x5F}, [](z80_context& r, auto&) { r.iff2 = 1, r.r = 0x40; }, 9,
     [](const z80_context& r, auto&) {
       // Both fetches of the instruction are counted before R is read: 0x40 + 2 = 0x42.
       EXPECT_EQ(r.af.b.h, 0x42);
       EXPECT_EQ(r.af.b.l & 0x04, 0x04);
     }},
    {"AdcHlSetsOverflow", {0xED, 0x6A}, [](z80_context& r, auto&) { r.hl.w = 0x4000; }, 15,
     [](const z80_context& r, auto&) {
       EXPECT_EQ(r.hl.w, 0x8000);
       // 0x4000 + 0x4000 leaves the signed range, which sets V beside S; there is no carry out of
       // bit 15.
       EXPECT_EQ(r.af.b.l, 0x80 | 0x04);
     }},
    {"Rld", {0xED, 0x6F}, [](z80_context& r, auto& m) { r.af.b.h = 0x12, m[data_address] = 0x34; }, 18,
     [](const z80_context& r, auto& m) {
       // The nibbles turn left through A: the 3 goes from memory into A's low half, the 4 moves
       // up, and A's old 2 fills the gap.
       EXPECT_EQ(r.af.b.h, 0x13);
       EXPECT_EQ(m[data_address], 0x42);
     }},
    {"Im2", {0xED, 0x5E}, [](z80_context&, auto&) {}, 8, [](const z80_context& r, auto&) { EXPECT_EQ(r.im, 2); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, Z80PrefixedTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Z80Test, UndefinedEdOpcodesReportEdNop) {
  for (Uint8 op : {0x77, 0x7F, 0x00, 0xFF}) {
    load(0x0100, {0xED, op});
    // A fresh capture for each opcode, so the comparison below sees exactly one message.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_at(0x0100, 1), 8u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ED NOP!\n");
  }
}

TEST_F(Z80Test, CpirStopsAtTheFirstMatch) {
  load(0x0100, {0xED, 0xB1, 0x76});
  load(data_address, {0x11, 0x22, 0x33, 0x44});
  change([](z80_context& c) {
    c.af.b.h = 0x33;
    c.bc.w = 10;
    c.hl.w = data_address;
  });
  // Two misses at 21 cycles and the match at 16 make up the budget, so the HALT behind the
  // instruction is not run.
  EXPECT_EQ(run_at(0x0100, 21 + 21 + 16), 58u);
  EXPECT_EQ(cpu.pc(), 0x0102);
  // HL has already stepped past the match, and BC has counted the matching byte too: 10 - 3 = 7.
  EXPECT_EQ(regs().hl.w, data_address + 3);
  EXPECT_EQ(regs().bc.w, 7);
  EXPECT_EQ(regs().af.b.l & 0x40, 0x40);
}

}  // namespace
