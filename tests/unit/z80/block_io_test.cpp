// The block port instructions INI, IND, INIR, INDR, OUTI, OUTD, OTIR and OTDR: ports with their
// 16-bit address, memory, BC and HL after, the flags, the repeat count and the cycles.
#include <vector>

#include "z80_test_board.h"

namespace {

constexpr Uint16 AT = 0x0100;
constexpr Uint16 NEXT = AT + 2;  // PC during every step and after the last one

struct block_io_case {
  const char* name;
  Uint8 op;  // the byte after ED
  Uint16 bc, hl;
  std::vector<std::pair<Uint16, Uint8>> memory_bytes;
  std::vector<std::pair<Uint16, Uint8>> port_bytes;
  std::vector<z80_access> first_accesses;  // the whole list, or its start for a long run
  size_t access_count;
  Uint32 steps;  // 16 cycles for the last step, 21 for each one before it
  Uint16 bc_after, hl_after;
  Uint8 f_after;  // F starts at 0xFF: every bit is the instruction's
};

void PrintTo(const block_io_case& c, std::ostream* os) { *os << c.name; }

class Z80BlockIoTest : public Z80Test, public ::testing::WithParamInterface<block_io_case> {};

TEST_P(Z80BlockIoTest, MovesItsBytesWithTheChipsFlagsAndTiming) {
  const block_io_case& c = GetParam();
  load(AT, {0xED, c.op, 0x76});
  for (auto [address, value] : c.memory_bytes) memory[address] = value;
  for (auto [port, value] : c.port_bytes) port_values[port] = value;
  change([&c](z80_context& r) {
    r.bc.w = c.bc;
    r.hl.w = c.hl;
    r.af.w = 0x77FF;
  });
  const Uint32 cycles = 21 * (c.steps - 1) + 16;
  EXPECT_EQ(run_at(AT, cycles), cycles);
  ASSERT_EQ(accesses.size(), c.access_count);
  EXPECT_EQ(std::vector<z80_access>(accesses.begin(), accesses.begin() + c.first_accesses.size()), c.first_accesses);
  size_t port_accesses = 0;
  for (const z80_access& a : accesses) port_accesses += a.kind == 'i' || a.kind == 'o';
  EXPECT_EQ(port_accesses, c.steps);
  EXPECT_EQ(regs().bc.w, c.bc_after);
  EXPECT_EQ(regs().hl.w, c.hl_after);
  EXPECT_EQ(regs().af.b.l, c.f_after);
  EXPECT_EQ(regs().af.b.h, 0x77);
  EXPECT_EQ(cpu.pc(), NEXT);
}

// Flags: S, Z, 5, 3 from the new B; N = bit 7 of the byte; H = C = carry of byte + k (k = C + 1
// for INI, C - 1 for IND, the new L for the outputs); P = even parity of ((byte + k) & 7) ^ B.
const block_io_case cases[] = {
    // 0x99 + 0x11 = 0xAA; (2 ^ 4) = 6 is even; B = 4.
    {"IniReadsPortBcWithTheOldB", 0xA2, 0x0510, 0x4000, {}, {{0x0510, 0x99}},
     {{'i', 0x0510, 0x99, NEXT}, {'w', 0x4000, 0x99, NEXT}}, 2, 1, 0x0410, 0x4001, 0x02 | 0x04},
    // 0x80 + 0x0F = 0x8F; 7 ^ 0 is odd; B = 0.
    {"IndStepsHlDownAndReachesZero", 0xAA, 0x0110, 0x4000, {}, {{0x0110, 0x80}},
     {{'i', 0x0110, 0x80, NEXT}, {'w', 0x4000, 0x80, NEXT}}, 2, 1, 0x0010, 0x3FFF, 0x40 | 0x02},
    // 0x01 + (0x00 - 1 = 0xFF) carries; 0 ^ 0x27 is even; B = 0x27 gives bit 5.
    {"IndCarriesWithCMinusOneWrapping", 0xAA, 0x2800, 0x4000, {}, {{0x2800, 0x01}},
     {{'i', 0x2800, 0x01, NEXT}, {'w', 0x4000, 0x01, NEXT}}, 2, 1, 0x2700, 0x3FFF, 0x20 | 0x10 | 0x04 | 0x01},
    // Last step: 0x33 + 0x11 = 0x44; 4 ^ 0 is odd.
    {"InirRepeatsUntilBIsZero", 0xB2, 0x0310, 0x4000, {}, {{0x0310, 0x11}, {0x0210, 0x22}, {0x0110, 0x33}},
     {{'i', 0x0310, 0x11, NEXT}, {'w', 0x4000, 0x11, NEXT},
      {'i', 0x0210, 0x22, NEXT}, {'w', 0x4001, 0x22, NEXT},
      {'i', 0x0110, 0x33, NEXT}, {'w', 0x4002, 0x33, NEXT}},
     6, 3, 0x0010, 0x4003, 0x40},
    // Last step: 0x0F + 0x06 = 0x15; 5 ^ 0 is even.
    {"IndrRepeatsDownwards", 0xBA, 0x0207, 0x5001, {}, {{0x0207, 0xF0}, {0x0107, 0x0F}},
     {{'i', 0x0207, 0xF0, NEXT}, {'w', 0x5001, 0xF0, NEXT},
      {'i', 0x0107, 0x0F, NEXT}, {'w', 0x5000, 0x0F, NEXT}},
     4, 2, 0x0007, 0x4FFF, 0x40 | 0x04},
    // The port takes the decremented B; 0x5C + new L 0x00 = 0x5C; 4 ^ 1 is even.
    {"OutiWritesToPortBcWithTheNewB", 0xA3, 0x0210, 0x40FF, {{0x40FF, 0x5C}}, {},
     {{'r', 0x40FF, 0x5C, NEXT}, {'o', 0x0110, 0x5C, NEXT}}, 2, 1, 0x0110, 0x4100, 0x04},
    // 0xC0 + new L 0xFE carries; 6 ^ 0x7F is odd; B = 0x7F gives bits 5 and 3.
    {"OutdCarriesWithTheNewL", 0xAB, 0x8040, 0x40FF, {{0x40FF, 0xC0}}, {},
     {{'r', 0x40FF, 0xC0, NEXT}, {'o', 0x7F40, 0xC0, NEXT}}, 2, 1, 0x7F40, 0x40FE, 0x28 | 0x10 | 0x02 | 0x01},
    // Last step: 0xCC + 0x03 = 0xCF; 7 ^ 0 is odd.
    {"OtirRepeatsUntilBIsZero", 0xB3, 0x0310, 0x4000, {{0x4000, 0xAA}, {0x4001, 0xBB}, {0x4002, 0xCC}}, {},
     {{'r', 0x4000, 0xAA, NEXT}, {'o', 0x0210, 0xAA, NEXT},
      {'r', 0x4001, 0xBB, NEXT}, {'o', 0x0110, 0xBB, NEXT},
      {'r', 0x4002, 0xCC, NEXT}, {'o', 0x0010, 0xCC, NEXT}},
     6, 3, 0x0010, 0x4003, 0x40 | 0x02},
    // From B = 0 the count wraps: 256 steps. Last step: 0 + 0 = 0, even, Z.
    {"OtirFromBZeroRuns256Times", 0xB3, 0x0001, 0x4000, {{0x4000, 0x12}}, {},
     {{'r', 0x4000, 0x12, NEXT}, {'o', 0xFF01, 0x12, NEXT}, {'r', 0x4001, 0x00, NEXT}, {'o', 0xFE01, 0x00, NEXT}},
     512, 256, 0x0001, 0x4100, 0x40 | 0x04},
    // Last step: 0x80 + new L 0xFF carries; 7 ^ 0 is odd.
    {"OtdrRepeatsDownwards", 0xBB, 0x0255, 0x4001, {{0x4001, 0x01}, {0x4000, 0x80}}, {},
     {{'r', 0x4001, 0x01, NEXT}, {'o', 0x0155, 0x01, NEXT},
      {'r', 0x4000, 0x80, NEXT}, {'o', 0x0055, 0x80, NEXT}},
     4, 2, 0x0055, 0x3FFF, 0x40 | 0x10 | 0x02 | 0x01},
};

INSTANTIATE_TEST_SUITE_P(Instructions, Z80BlockIoTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A step that goes round again: B, C and the moved byte give the last step's flags (above), then
// bits 5 and 3 come from the high byte of the instruction's address, and P/V and H follow B as it
// counts on (the next B's parity and nibble carry with a carry, B's own parity without one).
struct repeat_step_case {
  const char* name;
  Uint8 op;
  Uint16 at;  // where the instruction sits
  Uint16 bc, hl;
  Uint8 byte;  // read from the port (inputs) or from memory at HL (outputs)
  Uint8 f_after;
};

void PrintTo(const repeat_step_case& c, std::ostream* os) { *os << c.name; }

class Z80BlockIoRepeatStepTest : public Z80Test, public ::testing::WithParamInterface<repeat_step_case> {};

TEST_P(Z80BlockIoRepeatStepTest, LeavesTheFlagsOfACountInProgress) {
  const repeat_step_case& c = GetParam();
  load(c.at, {0xED, c.op});
  const bool input = (c.op & 1) == 0;
  if (input)
    port_values[c.bc] = c.byte;
  else
    memory[c.hl] = c.byte;
  change([&c](z80_context& r) {
    r.bc.w = c.bc;
    r.hl.w = c.hl;
    r.af.w = 0x77FF;
  });
  EXPECT_EQ(run_at(c.at, 1), 21u);  // one step, and it repeats
  EXPECT_EQ(cpu.pc(), c.at);
  EXPECT_EQ(regs().bc.w, static_cast<Uint16>(c.bc - 0x0100));
  EXPECT_EQ(regs().af.b.l, c.f_after);
}

const repeat_step_case repeat_steps[] = {
    // 0x99 + 0x11 = 0xAA: no carry; N from the byte. Last-step P: (2 ^ 1) = 3, even; B = 1 is
    // odd, so P/V flips off. Bits 5 and 3 from the address's high byte 0x28.
    {"InirTakesBits5And3FromItsAddress", 0xB2, 0x2800, 0x0210, 0x4000, 0x99, 0x20 | 0x08 | 0x02},
    // 0x80 + (0x90 - 1) = 0x10F carries; N set. Last-step P: (7 ^ 0x10), even. B counts down to
    // 0x0F: odd parity flips P/V off; 0x10 borrows out of its low nibble, so H.
    {"IndrWithACarryFollowsBDownwards", 0xBA, 0x0100, 0x1190, 0x4000, 0x80, 0x10 | 0x02 | 0x01},
    // 0x70 + new L 0x91 = 0x101 carries; N clear. Last-step P: (1 ^ 0x0F) = 0x0E, odd. B counts
    // up to 0x10, whose low bits 0 are even: P/V stays off; 0x0F carries out of its nibble, so H.
    // Bit 3 of B = 0x0F is replaced by the address's 0.
    {"OtirWithACarryFollowsBUpwards", 0xB3, 0x0100, 0x1010, 0x4090, 0x70, 0x10 | 0x01},
    // 0x01 + new L 0x00 = 1: no carry. Last-step P: (1 ^ 2), even; B = 2 has one bit set, odd, so
    // P/V flips off. The address's high byte 0x3A gives bits 5 and 3.
    {"OtdrWithoutACarryTakesBsParity", 0xBB, 0x3A00, 0x0320, 0x4001, 0x01, 0x20 | 0x08},
};

INSTANTIATE_TEST_SUITE_P(Instructions, Z80BlockIoRepeatStepTest, ::testing::ValuesIn(repeat_steps),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
