#include "support/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <vector>

namespace test_paths {
namespace {

// Scratch folders are removed once their test has passed (a failed test's stay for a look): a
// stress run of thousands of tests would otherwise fill the disk. Folders made outside any test
// (a suite's set-up) go when the whole program has passed.
class scratch_sweeper : public ::testing::EmptyTestEventListener {
 public:
  void made(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    const bool in_test = ::testing::UnitTest::GetInstance()->current_test_info() != nullptr;
    (in_test ? in_test_ : outside_tests_).push_back(folder);
  }

 private:
  void OnTestEnd(const ::testing::TestInfo& info) override {
    std::lock_guard lock(mutex_);
    if (!info.result()->Failed()) remove(in_test_);
    in_test_.clear();
  }
  void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
    std::lock_guard lock(mutex_);
    if (unit.Passed()) remove(outside_tests_);
  }
  static void remove(const std::vector<std::filesystem::path>& folders) {
    std::error_code ignored;
    for (const auto& folder : folders) std::filesystem::remove_all(folder, ignored);
  }

  std::mutex mutex_;
  std::vector<std::filesystem::path> in_test_, outside_tests_;
};

// Handed to gtest's listeners at first use, which owns it from then on.
scratch_sweeper& sweeper() {
  static scratch_sweeper* const instance = [] {
    auto* s = new scratch_sweeper;
    ::testing::UnitTest::GetInstance()->listeners().Append(s);
    return s;
  }();
  return *instance;
}

}  // namespace

std::string source_dir() { return LORVEK_SOURCE_DIR; }
std::string binary_dir() { return LORVEK_BINARY_DIR; }
std::string core_library() { return LORVEK_CORE_PATH; }
std::string test_drivers_core_library() { return LORVEK_TEST_DRIVERS_CORE_PATH; }
std::string shared_testdata() { return LORVEK_SHARED_TESTDATA; }
std::string scratch_dir(const std::string& name) {
  // ctest runs tests as parallel processes: each process gets its own folders.
  std::filesystem::path p =
      std::filesystem::path(LORVEK_BINARY_DIR) / "scratch" / (name + "." + std::to_string(getpid()));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  sweeper().made(p);
  return p.string();
}
}  // namespace test_paths
