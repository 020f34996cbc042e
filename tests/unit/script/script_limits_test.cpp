// What a script cannot do to the process: take all its memory, end it, or open a zip archive.
#include <gtest/gtest.h>

#include <fstream>

#include "engine_rig.h"

namespace {

using script_test::engine_rig;

TEST(ScriptLimits, MemoryRunsOutForTheScriptNotTheProcess) {
  engine_rig rig;
  // The first pcall asks for 2 GB in one piece; the second grows a table until the memory limit
  // stops it. Clearing t lets collectgarbage() free the table, so that the million-byte string at
  // the end fits.
  rig.start(
      "local ok, why = pcall(string.rep, 'x', 2^31 - 1) debugPrint(tostring(ok) .. ' ' .. why)\n"
      "local t = {} ok, why = pcall(function() for i = 1, 1e9 do t[i] = i end end) t = nil\n"
      "debugPrint(tostring(ok) .. ' ' .. why)\n"
      "collectgarbage() debugPrint(#string.rep('y', 1000000))\n");
  EXPECT_EQ(rig.printed, (std::vector<std::string>{"FLARN: false not enough memory", "FLARN: false not enough memory",
                                                   "FLARN: 1000000"}));
  const script_memory& memory = rig.engine().memory;
  EXPECT_LE(memory.used, memory.limit);
  EXPECT_LT(memory.used, size_t(16) << 20);
}

TEST(ScriptLimits, OsExitEndsTheRunAndTheScriptGoesNoFurther) {
  engine_rig rig;
  rig.start("debugPrint('before') os.exit(0) debugPrint('after')");
  ASSERT_GE(rig.printed.size(), 2u);
  EXPECT_EQ(rig.printed[0], "FLARN: before");
  EXPECT_EQ(rig.printed[1], "FLARN: os.exit: the script ended its run.");
  // More lines may follow the first two, so the whole list is searched for the text after os.exit.
  for (const std::string& line : rig.printed) EXPECT_EQ(line.find("after"), std::string::npos) << line;
  EXPECT_GE(rig.quit_requests, 1);
  EXPECT_FALSE(rig.engine().qvx_running);
}

TEST(ScriptLimits, AZipArchiveNeverOpensAndTheZipFlagStaysDown) {
  engine_rig rig;
  const std::string path = rig.dir + "/game.zip";
  // A valid archive, empty: its end-of-central-directory record alone.
  const char archive[22] = {'P', 'K', 5, 6};
  { std::ofstream(path, std::ios::binary).write(archive, sizeof archive); }
  // The archive was written through a temporary stream, closed at the end of its statement, so
  // startup finds the whole file.
  rig.table->startup(rig.table, path.c_str());
  ASSERT_FALSE(rig.printed.empty());
  EXPECT_EQ(rig.printed[0], "FLARN: Failed opening Zip file: " + path);
  EXPECT_FALSE(rig.engine().paths.zip);
  // A refused archive still leaves its object behind, closed and holding the path. shutdown then
  // drops the object and clears the pointer in paths.
  ASSERT_TRUE(rig.engine().zip_archive);
  EXPECT_FALSE(rig.engine().zip_archive->isOpen());
  EXPECT_EQ(rig.engine().zip_archive->getPath(), path);
  rig.table->shutdown(rig.table);
  EXPECT_FALSE(rig.engine().zip_archive);
  EXPECT_EQ(rig.engine().paths.zip_archive, nullptr);
}

}  // namespace
