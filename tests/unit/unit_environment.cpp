// Process-wide state every test starts from, whatever ran before it in the same process.
//
// The logger lives for the whole process and keeps the severity it was created with. It is made
// here, before any test and at the most verbose level, so that the order the tests run in never
// decides which lines the others see (a test that starts the core first would otherwise fix it at
// the info level, and every later test that looks for a debug line would miss it).
#include <gtest/gtest.h>

#include "ground/log.h"
#include "ground/quit_flag.h"

namespace {

class verbose_logger : public ::testing::Environment {
 public:
  void SetUp() override { logger_create(plog::verbose); }
};

const ::testing::Environment* const logger = ::testing::AddGlobalTestEnvironment(new verbose_logger);

// The quit flag outlives an unload and only the next load lowers it; a test that stopped an engine
// must not make a later test's player refuse to start.
class quit_flag_down : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { quit_flag_clear(); }
};

const bool quit_flag_listener = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new quit_flag_down);
  return true;
}();

}  // namespace
