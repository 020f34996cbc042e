// A driver under test (DriverFixture) on a game whose overlay has its 256-colour palette set up,
// so that the driver's palette and drawing can be looked at; the palette goes back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "driver_fixture.h"
#include "video/palette.h"

template <class board_type>
class OverlayDriverFixture : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    palette::reset();
    ASSERT_TRUE(palette::initialize(256));
    board = std::make_unique<board_type>();
    run_as_game(*board);
  }
  void TearDown() override {
    cpu_shutdown();
    board.reset();
    palette::reset();
    DriverFixture::TearDown();
  }
  std::unique_ptr<board_type> board;
};
