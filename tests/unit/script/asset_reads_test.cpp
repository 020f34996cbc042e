// The engine's loaders read a script's files as the script's own reads do: from the state's working
// folder, whole, never a FIFO or device, and never more than their limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "script/lua/asset_reads.h"
#include "support/paths.h"
#include "support/special_files.h"

namespace {

// The working folder exists only in the path state; the process's own current folder is left
// alone. beside.bin lies one level above it, so a relative path has to climb out to reach it.
struct AssetReads : ::testing::Test {
  void SetUp() override {
    folder = test_paths::scratch_dir("asset_reads");
    paths.working_folder = folder + "/work";
    std::filesystem::create_directories(paths.working_folder + "/sub");
    std::ofstream(paths.working_folder + "/ten.bin", std::ios::binary) << "0123456789";
    std::ofstream(folder + "/beside.bin", std::ios::binary) << "beside";
  }
  std::string folder;
  script_path_state paths;
};

TEST_F(AssetReads, ReadsWholeFilesFromTheWorkingFolder) {
  struct read_case {
    std::string path;
    size_t limit;
    int error;
    std::string bytes;
  };
  // The limit is inclusive: ten bytes pass with a limit of 10 and give EFBIG with 9, with no
  // partial content.
  const std::vector<read_case> cases = {
      {"ten.bin", 10, 0, "0123456789"},
      {"./ten.bin", 100, 0, "0123456789"},
      {"../beside.bin", 6, 0, "beside"},
      {folder + "/beside.bin", 6, 0, "beside"},
      {"ten.bin", 9, EFBIG, ""},
      {"missing.bin", 100, ENOENT, ""},
      {"sub", 100, EISDIR, ""},
  };
  for (const read_case& c : cases) {
    // The old content shows that the result is replaced on success and emptied on failure.
    std::string bytes = "left over";
    EXPECT_EQ(read_script_asset(paths, c.path, c.limit, bytes), c.error) << c.path;
    EXPECT_EQ(bytes, c.bytes) << c.path;
  }
}

TEST_F(AssetReads, FifosAndDevicesAreRefusedWithoutWaiting) {
  const std::string fifo = paths.working_folder + "/pipe";
  ASSERT_TRUE(test_special::make_fifo(fifo));
  // Opening a FIFO without a writer would block, and /dev/zero never ends, so the reads run under
  // a time check. /dev/null is refused too, although reading it would end at once.
  const auto run = test_special::run_unblocking({fifo}, [&] {
    std::string bytes;
    EXPECT_EQ(read_script_asset(paths, "pipe", 100, bytes), EACCES);
    EXPECT_EQ(read_script_asset(paths, "/dev/zero", 100, bytes), EACCES);
    EXPECT_EQ(read_script_asset(paths, "/dev/null", 100, bytes), EACCES);
    EXPECT_TRUE(bytes.empty());
  });
  EXPECT_TRUE(run.in_time);
}

}  // namespace
