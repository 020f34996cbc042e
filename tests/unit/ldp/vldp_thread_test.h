// A test of the "vldp" thread on a fake host: each starts the thread from a fresh state, with a
// cache folder of its own, and shuts it down at its end.
#pragma once
#include <gtest/gtest.h>

#include "fake_vldp_host.h"
#include "ldp/vldp.h"

namespace ldp_test {

class vldp_thread_test : public ::testing::Test {
 protected:
  void SetUp() override {
    vldp_reset();
    vldp_set_cache_dir(own_scratch_dir().c_str());
    player = vldp_init(&host.info);
    ASSERT_NE(player, nullptr);
  }
  void TearDown() override {
    if (player) player->shutdown();
    vldp_reset();
  }
  fake_host host;
  vldp_player_info* player = nullptr;
};

}  // namespace ldp_test
