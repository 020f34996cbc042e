// The fixture of a board test on a generated disc without soundtracks: skipped without the core's
// interface, the disc made (or found in the media cache) before each test, and every frame waiting
// for its disc picture (test_core::patient_decoder).
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/core_session.h"
#include "support/media_cache.h"

namespace test_core {

class silent_disc_board : public ::testing::Test {
 protected:
  // A disc for `game` (the framefile's name) of `frames` pictures of width x height.
  silent_disc_board(std::string game, int width, int height, int frames);
  void SetUp() override;

  std::optional<test_media::test_disc> disc;

 private:
  patient_decoder patient_;
  test_media::disc_recipe recipe_;
};

}  // namespace test_core
