// The execute call around the instructions: budgets, owed cycles, cycle counts with and without
// page crossing, branches, the elapsed count memory handlers see, and JAM.
#include <cctype>
#include <cstring>
#include <string>

#include "m6502_test_board.h"
#include "support/log_capture.h"

namespace {

constexpr Uint8 NOP = 0xEA;

TEST_F(M6502Test, ABudgetEndsWithTheInstructionThatExhaustsIt) {
  EXPECT_EQ(run({NOP, NOP, NOP}, 3), 4u);
  EXPECT_EQ(regs().pc, ORIGIN + 2u);
  // A 7-cycle ASL abs,X started with one cycle left runs whole.
  EXPECT_EQ(run({0x1E, 0x00, 0x20}, 1), 7u);
  EXPECT_EQ(regs().pc, ORIGIN + 3u);
}

TEST_F(M6502Test, ABudgetOfZeroChangesNothing) {
  change([](m6502_context& c) {
    c.burn_cycles = 4;
    c.irq_pending = 1;
    c.p = 0x20;
  });
  load(ORIGIN, {NOP});
  m6502_context before = regs();
  EXPECT_EQ(execute(0), 0u);
  m6502_context after = regs();
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

struct owed_case {
  Sint32 owed;
  Uint32 budget;
  Uint32 returned;
  Sint32 owed_after;
  Uint16 pc_after;
};

class M6502OwedCycles : public M6502Test, public ::testing::WithParamInterface<owed_case> {};

TEST_P(M6502OwedCycles, ArePaidBeforeAnyInstruction) {
  const owed_case& k = GetParam();
  change([&](m6502_context& c) { c.burn_cycles = k.owed; });
  Uint32 total_before = regs().total_cycles;
  EXPECT_EQ(run({NOP, NOP, NOP}, k.budget), k.returned);
  EXPECT_EQ(regs().burn_cycles, k.owed_after);
  EXPECT_EQ(regs().pc, k.pc_after);
  EXPECT_EQ(regs().total_cycles - total_before, k.returned);
}

INSTANTIATE_TEST_SUITE_P(Cases, M6502OwedCycles,
                         ::testing::Values(owed_case{10, 5, 5, 5, M6502Test::ORIGIN},
                                           owed_case{3, 5, 5, 0, M6502Test::ORIGIN + 1},
                                           owed_case{5, 5, 5, 0, M6502Test::ORIGIN},
                                           owed_case{0, 2, 2, 0, M6502Test::ORIGIN + 1}));

TEST_F(M6502Test, ResetOwesSixCyclesAndStartsAtTheResetVector) {
  set_vector(0xFFFC, 0x1234);
  change([](m6502_context& c) {
    c.a = 0x11;
    c.x = 0x22;
    c.y = 0x33;
    c.s = 0x44;
    c.p = 0xFF;
    c.irq_pending = 1;
    c.burn_cycles = 100;
    c.total_cycles = 999;
    c.pc = 0x5555;
  });
  cpu.reset();
  m6502_context c = regs();
  EXPECT_EQ(c.pc, 0x1234u);
  EXPECT_EQ(c.p, 0x26);
  EXPECT_EQ(c.burn_cycles, 6);
  EXPECT_EQ(c.irq_pending, 0);
  EXPECT_EQ(c.jammed, 0);
  EXPECT_EQ(c.a, 0x11);
  EXPECT_EQ(c.x, 0x22);
  EXPECT_EQ(c.y, 0x33);
  EXPECT_EQ(c.s, 0x44);
  EXPECT_EQ(c.total_cycles, 999u);
  load(0x1234, {NOP});
  EXPECT_EQ(execute(7), 8u);  // six owed, then the NOP
  EXPECT_EQ(regs().pc, 0x1235u);
}

// One instruction whose operand's index either stays in the base page (0x12F0 + 0x0F) or carries
// into the next (0x12F0 + 0x10). The (zp),Y pointer at 0x40 holds 0x12F0.
enum class index_mode { abs_x, abs_y, zp_y };
struct crossing_case {
  Uint8 opcode;
  index_mode mode;
  Uint32 cycles;
  Uint32 crossing_cycles;
};

void PrintTo(const crossing_case& k, std::ostream* os) {
  char text[16];
  snprintf(text, sizeof text, "opcode %02X", k.opcode);
  *os << text;
}

class M6502PageCrossing : public M6502Test, public ::testing::WithParamInterface<crossing_case> {
 protected:
  Uint32 run_with_index(Uint8 index) {
    const crossing_case& k = GetParam();
    load(0x40, {0xF0, 0x12});
    change([&](m6502_context& c) {
      c.x = c.y = index;
      c.a = 0xFF;
      c.p = 0x20;
    });
    if (k.mode == index_mode::zp_y) return run({k.opcode, 0x40}, 1);
    return run({k.opcode, 0xF0, 0x12}, 1);
  }
};

TEST_P(M6502PageCrossing, CostsOneCycleForReadsStoresAndReadModifyWrites) {
  EXPECT_EQ(run_with_index(0x0F), GetParam().cycles);
  EXPECT_EQ(run_with_index(0x10), GetParam().crossing_cycles);
}

constexpr index_mode AX = index_mode::abs_x, AY = index_mode::abs_y, ZY = index_mode::zp_y;
INSTANTIATE_TEST_SUITE_P(
    Opcodes, M6502PageCrossing,
    ::testing::Values(
        // Reads.
        crossing_case{0xBD, AX, 4, 5}, crossing_case{0xB9, AY, 4, 5}, crossing_case{0xB1, ZY, 5, 6},
        crossing_case{0x7D, AX, 4, 5}, crossing_case{0xF1, ZY, 5, 6}, crossing_case{0xBC, AX, 4, 5},
        crossing_case{0xBE, AY, 4, 5}, crossing_case{0xBF, AY, 4, 5}, crossing_case{0xB3, ZY, 5, 6},
        crossing_case{0xBB, AY, 4, 5},
        // Stores.
        crossing_case{0x9D, AX, 5, 6}, crossing_case{0x99, AY, 5, 6}, crossing_case{0x91, ZY, 6, 7},
        crossing_case{0x93, ZY, 6, 7}, crossing_case{0x9F, AY, 5, 6}, crossing_case{0x9E, AY, 5, 6},
        crossing_case{0x9C, AX, 5, 6}, crossing_case{0x9B, AY, 5, 6},
        // Read-modify-writes.
        crossing_case{0x1E, AX, 7, 8}, crossing_case{0x3E, AX, 7, 8}, crossing_case{0x5E, AX, 7, 8},
        crossing_case{0x7E, AX, 7, 8}, crossing_case{0xDE, AX, 7, 8}, crossing_case{0xFE, AX, 7, 8},
        crossing_case{0x13, ZY, 8, 9}, crossing_case{0x3B, AY, 7, 8}, crossing_case{0x5F, AX, 7, 8},
        crossing_case{0x73, ZY, 8, 9}, crossing_case{0xDB, AY, 7, 8}, crossing_case{0xFF, AX, 7, 8},
        // The NOPs with abs,X read nothing and never pay for the page.
        crossing_case{0x1C, AX, 4, 4}, crossing_case{0x3C, AX, 4, 4}, crossing_case{0x5C, AX, 4, 4},
        crossing_case{0x7C, AX, 4, 4}, crossing_case{0xDC, AX, 4, 4}, crossing_case{0xFC, AX, 4, 4}));

TEST_F(M6502Test, IndexingWrapsAtTheTopOfTheAddressSpaceAndCrossesAPage) {
  change([](m6502_context& c) { c.x = 0x02; });
  memory[0x0001] = 0x5A;
  EXPECT_EQ(run({0xBD, 0xFF, 0xFF}, 1), 5u);  // LDA $FFFF,X reads 0x0001
  EXPECT_EQ(regs().a, 0x5A);
  std::vector<m6502_access> expected = {{'r', 0x0001, 0x5A, 1}};
  EXPECT_EQ(accesses, expected);
}

struct branch_case {
  Uint16 at;
  Uint8 opcode;
  Uint8 offset;
  Uint8 p;
  Uint32 cycles;
  Uint16 pc_after;
};

class M6502Branch : public M6502Test, public ::testing::WithParamInterface<branch_case> {};

TEST_P(M6502Branch, TakesTwoThreeOrFourCycles) {
  const branch_case& k = GetParam();
  load(k.at, {k.opcode, k.offset});
  change([&](m6502_context& c) {
    c.pc = k.at;
    c.p = k.p;
  });
  EXPECT_EQ(execute(1), k.cycles);
  EXPECT_EQ(regs().pc, k.pc_after);
  EXPECT_TRUE(accesses.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, M6502Branch,
                         ::testing::Values(branch_case{0x0400, 0xD0, 0x10, 0x22, 2, 0x0402},  // BNE, Z set
                                           branch_case{0x0400, 0xD0, 0x10, 0x20, 3, 0x0412},  // BNE taken
                                           branch_case{0x04F0, 0xF0, 0x20, 0x22, 4, 0x0512},  // BEQ across
                                           branch_case{0x0400, 0x10, 0xFC, 0x20, 4, 0x03FE},  // BPL back across
                                           branch_case{0x04FD, 0x90, 0x01, 0x20, 4, 0x0500},  // BCC: after = 04FF
                                           branch_case{0x04FE, 0xB0, 0x00, 0x21, 3, 0x0500},  // BCS: after = 0500
                                           branch_case{0x0400, 0x30, 0x05, 0xA0, 3, 0x0407},  // BMI
                                           branch_case{0x0400, 0x50, 0x05, 0x60, 2, 0x0402},  // BVC, V set
                                           branch_case{0x0400, 0x70, 0x05, 0x60, 3, 0x0407},  // BVS
                                           branch_case{0xFFF0, 0xD0, 0x20, 0x20, 4, 0x0012}));  // wraps

struct fixed_case {
  const char* name;
  std::vector<Uint8> program;
  Uint32 cycles;
};

class M6502FixedCycles : public M6502Test, public ::testing::WithParamInterface<fixed_case> {};

TEST_P(M6502FixedCycles, MatchThePublishedTable) {
  const fixed_case& k = GetParam();
  std::copy(k.program.begin(), k.program.end(), memory.begin() + ORIGIN);
  set_vector(0xFFFE, 0x2000);
  change([](m6502_context& c) {
    c.pc = ORIGIN;
    c.s = 0xF0;
  });
  EXPECT_EQ(execute(1), k.cycles) << k.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, M6502FixedCycles,
    ::testing::Values(fixed_case{"BRK", {0x00}, 7}, fixed_case{"JSR", {0x20, 0x00, 0x30}, 6},
                      fixed_case{"RTS", {0x60}, 6}, fixed_case{"RTI", {0x40}, 6}, fixed_case{"JMP abs", {0x4C, 0, 0x30}, 3},
                      fixed_case{"JMP ind", {0x6C, 0, 0x30}, 5}, fixed_case{"PHA", {0x48}, 3},
                      fixed_case{"PHP", {0x08}, 3}, fixed_case{"PLA", {0x68}, 4}, fixed_case{"PLP", {0x28}, 4},
                      fixed_case{"LDA (zp,X)", {0xA1, 0x10}, 6}, fixed_case{"STA zp,X", {0x95, 0x10}, 4},
                      fixed_case{"INC zp", {0xE6, 0x10}, 5}, fixed_case{"INC abs", {0xEE, 0, 0x30}, 6},
                      fixed_case{"ASL A", {0x0A}, 2}, fixed_case{"BIT abs", {0x2C, 0, 0x30}, 4}),
    [](const auto& info) {
      std::string name;
      for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// A memory handler sees the cycles of the earlier instructions of the call, plus the page-crossing
// cycle of the current one, never the current instruction's own count.
TEST_F(M6502Test, HandlersSeeTheCyclesRunBeforeTheirInstruction) {
  change([](m6502_context& c) { c.x = 0x10; });
  run({NOP, 0xAD, 0x00, 0x30, 0xBD, 0xF0, 0x30, 0x8D, 0x00, 0x31}, 2 + 4 + 5 + 4);
  std::vector<m6502_access> expected = {{'r', 0x3000, 0, 2}, {'r', 0x3100, 0, 7}, {'w', 0x3100, 0, 11}};
  EXPECT_EQ(accesses, expected);
}

TEST_F(M6502Test, JamBurnsTheWholeBudgetAndWarnsOnce) {
  test_log::log_capture capture;
  change([](m6502_context& c) {
    c.irq_pending = 1;
    c.p = 0x24;
  });
  EXPECT_EQ(run({NOP, NOP, 0x02, NOP}, 100), 100u);
  m6502_context c = regs();
  EXPECT_EQ(c.pc, ORIGIN + 2u);
  EXPECT_EQ(c.irq_pending, 0);
  EXPECT_EQ(c.jammed, 1);
  // Every later call runs the JAM again and burns its budget; the CPU's events keep their time.
  EXPECT_EQ(execute(50), 50u);
  EXPECT_EQ(execute(1), 2u);
  EXPECT_EQ(regs().pc, ORIGIN + 2u);
  // A context load clears the flag; the JAM sets it again, without a second warning.
  put(regs());
  EXPECT_EQ(regs().jammed, 0);
  EXPECT_EQ(execute(10), 10u);
  EXPECT_EQ(regs().jammed, 1);
  EXPECT_EQ(test_log::logged_count("jammed"), 1u);
  // The board's interrupts do nothing to a jammed CPU.
  cpu.irq();
  cpu.nmi();
  EXPECT_EQ(regs().pc, ORIGIN + 2u);
  EXPECT_EQ(regs().burn_cycles, 0);
  // A reset frees it; a new jam warns again.
  cpu.reset();
  EXPECT_EQ(regs().jammed, 0);
  EXPECT_EQ(regs().pc, ORIGIN);
  EXPECT_EQ(execute(100), 100u);
  EXPECT_EQ(test_log::logged_count("jammed"), 2u);
}

TEST_F(M6502Test, EveryJamOpcodeJams) {
  for (Uint8 op : {0x02, 0x12, 0x22, 0x32, 0x42, 0x52, 0x62, 0x72, 0x92, 0xB2, 0xD2, 0xF2}) {
    cpu.reset();
    change([](m6502_context& c) { c.burn_cycles = 0; });
    EXPECT_EQ(run({op}, 10), 10u) << int(op);
    EXPECT_EQ(regs().jammed, 1) << int(op);
    EXPECT_EQ(regs().pc, ORIGIN) << int(op);
  }
}

}  // namespace
