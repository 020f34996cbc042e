#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ground/log.h"
#include "support/log_capture.h"

namespace {

const std::vector<test_log::log_line>& lines = test_log::captured_lines();

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { test_log::install_capture(plog::info); }
  void TearDown() override { test_log::remove_capture(); }
};

TEST_F(LogTest, WorkerLinesAreQueuedBoundedAndDropCountReported) {
  std::thread worker([] {
    for (int i = 0; i < 300; ++i) lr_log(LR_LOG_INFO, "line %d", i);
  });
  worker.join();
  EXPECT_TRUE(lines.empty()) << "worker lines must wait for the front-end thread";
  lr_log_flush();
  ASSERT_EQ(lines.size(), 257u);
  EXPECT_EQ(lines[0].received, "[Lorvek] line 0\n");
  EXPECT_EQ(lines[255].received, "[Lorvek] line 255\n");
  EXPECT_EQ(lines[256].level, int(LR_LOG_WARN));
  EXPECT_EQ(lines[256].received, "[Lorvek] 44 log messages dropped\n");
}

TEST_F(LogTest, MainThreadLineFlushesQueuedLinesFirst) {
  std::thread worker([] { lr_log(LR_LOG_WARN, "from worker"); });
  worker.join();
  lr_log(LR_LOG_ERROR, "from front end");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].received, "[Lorvek] from worker\n");
  EXPECT_EQ(lines[0].level, int(LR_LOG_WARN));
  EXPECT_EQ(lines[1].received, "[Lorvek] from front end\n");
}

TEST_F(LogTest, RecordsCarryFunctionAndLineWithTrailingBreaksRemoved) {
  int line = __LINE__ + 1;
  LOGW("text with breaks\n\r\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, int(LR_LOG_WARN));
  std::string name = log_function_name(__PRETTY_FUNCTION__);
  EXPECT_EQ(lines[0].received, "[Lorvek] " + name + "@" + std::to_string(line) + ": text with breaks\n");
}

// The logger keeps the maximum it was first created with for the life of the process (the unit
// binary makes it verbose before any test; a process of its own has the info maximum asked here).
TEST_F(LogTest, SeverityMapsToFrontEndLevels) {
  LOGE("e");
  LOGI("i");
  LOGD("d");  // written only under a maximum that takes debug lines
  const bool debug = logger_accepts(plog::debug);
  ASSERT_EQ(lines.size(), debug ? 3u : 2u);
  EXPECT_EQ(lines[0].level, int(LR_LOG_ERROR));
  EXPECT_EQ(lines[1].level, int(LR_LOG_INFO));
  if (debug) {
    EXPECT_EQ(lines[2].level, int(LR_LOG_DEBUG));
  }
}

TEST(LogFunctionName, KeepsTheNameBeforeTheParenthesis) {
  EXPECT_EQ(log_function_name("void printline(const char*, ...)"), "printline");
  EXPECT_EQ(log_function_name("virtual bool ldp_vldp::init_player()"), "ldp_vldp::init_player");
  EXPECT_EQ(log_function_name("no_paren"), "no_paren");
}

TEST(StringPrintf, FormatsAndCutsNothing) {
  EXPECT_EQ(string_printf("%d-%s", 42, "x"), "42-x");
  std::string longtext(3000, 'a');
  EXPECT_EQ(string_printf("%s", longtext.c_str()).size(), 3000u);
}

TEST_F(LogTest, DirectLinesAreCutAt1023Characters) {
  std::string longtext(3000, 'b');
  lr_log(LR_LOG_INFO, "%s", longtext.c_str());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].received, "[Lorvek] " + std::string(1023, 'b') + "\n");
}

TEST_F(LogTest, TheUsageTextPointsNowhereItCannotBackUp) {
  log_reset_for_load();
  printusage();
  EXPECT_TRUE(test_log::logged("        -usealt <game>\n\n"
                               "  See documentation for a full list of available arguments:\n\n"
                               "  README.md, in the Lorvek source tree\n\n"
                               "  Use -version to display build information."));
  EXPECT_FALSE(test_log::logged("http")) << "no web address the project does not have";
  log_reset_for_load();
}

}  // namespace
