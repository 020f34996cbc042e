// The unit tests run with the front end's hooks and the engine's layer links installed, as the core
// runs once retro_init has and an engine has started: the engine clock, the on-screen message, the
// input delivery and the player link are the same whatever order the tests run in.
#include <gtest/gtest.h>

#include "frontend/engine_hooks.h"
#include "startup/layer_links.h"

namespace {

class front_end_hooks : public ::testing::Environment {
 public:
  void SetUp() override {
    lr_install_engine_hooks();
    install_layer_links();
  }
};

[[maybe_unused]] ::testing::Environment* const installed =
    ::testing::AddGlobalTestEnvironment(new front_end_hooks);

}  // namespace
