// The public Z80 instruction exercisers (zexdoc: documented flags; zexall: all flags, bits 5 and 3
// included), run as CP/M programs and compared line by line with the console output of a passing
// run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/paths.h"
#include "support/z80_cpm_machine.h"

namespace {

// A passing run takes about 46.7 billion cycles.
constexpr Uint64 cycle_limit = 60'000'000'000ull;

std::string exerciser_dir() { return test_paths::shared_testdata() + "/z80"; }

// Console lines: the programs end lines with LF then CR, so CR is dropped and LF splits.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class Z80ExerciserTest : public ::testing::TestWithParam<const char*> {};

TEST_P(Z80ExerciserTest, EveryGroupMatchesAPassingRun) {
  const std::string name = GetParam();
  ASSERT_TRUE(std::filesystem::is_directory(exerciser_dir()))
      << "The Z80 exercisers are missing: " << exerciser_dir()
      << " is absent (the CMake cache variable LORVEK_SHARED_TESTDATA names the shared testdata folder)";
  z80_cpm_machine machine;
  ASSERT_TRUE(machine.load(exerciser_dir() + "/" + name + ".com")) << "cannot read " << name << ".com";
  Uint64 cycles = machine.run(cycle_limit);
  ASSERT_TRUE(machine.finished()) << name << " did not end within " << cycle_limit << " cycles; output so far:\n"
                                  << machine.console();
  std::vector<std::string> actual = lines_of(machine.console());
  std::vector<std::string> expected = lines_of(read_file(exerciser_dir() + "/" + name + ".expected-output.txt"));
  ASSERT_FALSE(expected.empty());
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_LT(i, actual.size()) << "output ends before: " << expected[i];
    EXPECT_EQ(actual[i], expected[i]);
  }
  EXPECT_EQ(actual.size(), expected.size());
  std::printf("%s: %llu cycles\n", name.c_str(), static_cast<unsigned long long>(cycles));
}

INSTANTIATE_TEST_SUITE_P(Programs, Z80ExerciserTest, ::testing::Values("zexdoc", "zexall"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
