#include "support/paths.h"

#include <unistd.h>

#include <filesystem>

namespace test_paths {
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
  return p.string();
}
}  // namespace test_paths
