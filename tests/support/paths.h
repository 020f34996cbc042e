// Where tests find the source tree, the build tree, the built core and the shared CPU test suites.
#pragma once
#include <string>

namespace test_paths {
std::string source_dir();
std::string binary_dir();
std::string core_library();
// The core with the test-only drivers of tests/test_core in place of a few real drivers.
std::string test_drivers_core_library();
std::string shared_testdata();
// A fresh, empty folder below the build tree for one test's files, private to this process; removed
// when the test has passed.
std::string scratch_dir(const std::string& name);
}  // namespace test_paths
