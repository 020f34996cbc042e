// For the tests of what is drawn with the built-in pictures: the pictures loaded from the build
// tree's copy of them, a 32-bit 320 x 240 game, the display set up, and the overlay's pixels as
// words to hold against the expected pictures of support/overlay_golden.h.
#pragma once
#include <string>
#include <vector>

#include "fake_game.h"
#include "support/overlay_golden.h"
#include "video_test_support.h"

namespace video_test {

// The data folder that holds the built-in pictures of the build tree ("pics/...").
std::string asset_folder();

class DrawingTest : public VideoTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Loads the pictures and sets the display up (the options that pick the strip set first).
  void set_up_display();
  // The overlay's pixels, one word per pixel, rows `pitch_words()` apart.
  std::vector<uint32_t> overlay_words() const;
  int pitch_words() const;
  // Empty when the overlay equals the expected picture.
  std::string differs_from(const golden::overlay& expected) const;

  fake_game game;
};

}  // namespace video_test
