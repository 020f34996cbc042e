// The logger lives for the whole process and keeps the severity it was created with. It is made
// here, before any test and at the most verbose level, so that the order the tests run in never
// decides which lines the others see (a test that starts the core first would otherwise fix it at
// the info level, and every later test that looks for a debug line would miss it).
#include <gtest/gtest.h>

#include "startup/ground/log.h"

namespace {

class verbose_logger : public ::testing::Environment {
 public:
  void SetUp() override { logger_create(plog::verbose); }
};

const ::testing::Environment* const logger = ::testing::AddGlobalTestEnvironment(new verbose_logger);

}  // namespace
