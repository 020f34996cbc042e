// The public 6502 test programs: the functional test of every documented opcode and addressing
// mode, and the decimal-mode test of ADC and SBC over all operands (A and C; the all-flags build
// also N, V and Z as the NMOS chip sets them).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/m6502_suite_machine.h"
#include "support/paths.h"

namespace {

std::string suite_dir(const char* name) { return test_paths::shared_testdata() + "/6502/" + name; }

constexpr Uint16 FUNCTIONAL_START = 0x0400;
constexpr Uint16 FUNCTIONAL_SUCCESS = 0x3469;
constexpr Uint64 FUNCTIONAL_LIMIT = 200'000'000;  // a passing run takes about 96 million cycles

class M6502FunctionalTest : public ::testing::TestWithParam<const char*> {};

TEST_P(M6502FunctionalTest, EndsOnTheSuccessTrap) {
  std::string path = suite_dir("klaus-functional") + "/" + GetParam() + ".bin";
  ASSERT_TRUE(std::filesystem::exists(path))
      << path << " is absent (the CMake cache variable LORVEK_SHARED_TESTDATA names the shared testdata folder)";
  m6502_suite_machine machine;
  ASSERT_TRUE(machine.load(path, 0x0000, FUNCTIONAL_START));
  Uint64 cycles = machine.run_until_stuck(FUNCTIONAL_LIMIT);
  ASSERT_TRUE(machine.stuck()) << "still running after " << cycles << " cycles";
  char pc[8];
  snprintf(pc, sizeof pc, "%04X", machine.pc());
  EXPECT_EQ(machine.pc(), FUNCTIONAL_SUCCESS) << "stopped on the failure trap at " << pc
                                              << " (look it up in the listing)";
  std::printf("%s: %llu cycles\n", GetParam(), static_cast<unsigned long long>(cycles));
}

INSTANTIATE_TEST_SUITE_P(Builds, M6502FunctionalTest,
                         ::testing::Values("6502_functional_test", "6502_functional_test_v2020-build"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

constexpr Uint16 DECIMAL_START = 0x0200;
constexpr Uint16 DECIMAL_DONE = 0x024B;
constexpr Uint16 DECIMAL_ERROR = 0x000B;
constexpr Uint64 DECIMAL_LIMIT = 200'000'000;

class M6502DecimalTest : public ::testing::TestWithParam<const char*> {};

TEST_P(M6502DecimalTest, LeavesNoError) {
  std::string path = suite_dir("klaus-decimal") + "/" + GetParam() + ".bin";
  ASSERT_TRUE(std::filesystem::exists(path))
      << path << " is absent (the CMake cache variable LORVEK_SHARED_TESTDATA names the shared testdata folder)";
  m6502_suite_machine machine;
  ASSERT_TRUE(machine.load(path, DECIMAL_START, DECIMAL_START));
  // The program ends on a 65C02 stop opcode; a JAM there stops an NMOS core in its place.
  machine.memory()[DECIMAL_DONE] = 0x02;
  Uint64 cycles = machine.run_until_stuck(DECIMAL_LIMIT);
  ASSERT_TRUE(machine.jammed()) << "still running after " << cycles << " cycles";
  ASSERT_EQ(machine.pc(), DECIMAL_DONE);
  EXPECT_EQ(machine.memory()[DECIMAL_ERROR], 0);
  std::printf("%s: %llu cycles\n", GetParam(), static_cast<unsigned long long>(cycles));
}

INSTANTIATE_TEST_SUITE_P(Builds, M6502DecimalTest,
                         ::testing::Values("6502_decimal_test", "6502_decimal_test_allflags"));

}  // namespace
