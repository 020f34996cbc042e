// The unit tests run with the front end's hooks installed, as the core always runs once retro_init
// has: the engine clock, the on-screen message and the input delivery are the front end's whatever
// order the tests run in.
#include <gtest/gtest.h>

#include "frontend/engine_hooks.h"

namespace {

class front_end_hooks : public ::testing::Environment {
 public:
  void SetUp() override { lr_install_engine_hooks(); }
};

[[maybe_unused]] ::testing::Environment* const installed =
    ::testing::AddGlobalTestEnvironment(new front_end_hooks);

}  // namespace
