// A driver made as the game factory makes it, outside a run, with everything it sets (CPUs, the
// scheduler's interleave, chips, interpreters, video chip) put back afterwards by the engine's own
// reset sequence.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "machine/cpu.h"
#include "machine/game.h"
#include "startup/module_reset.h"
#include "support/log_capture.h"

template <class board_type>
class board_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    test_log::install_capture(plog::debug);
    module_reset::reset_engine_modules();
    board = std::make_unique<board_type>();
    active_game = board.get();
    board->set_video_overlay_needs_update(false);
  }
  void TearDown() override {
    active_game = nullptr;
    board.reset();
    module_reset::reset_engine_modules();
    test_log::remove_capture();
  }
  std::unique_ptr<board_type> board;
};
