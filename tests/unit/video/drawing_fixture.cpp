/*
 * Points the data folder at the generated pictures and links a fake game before each test, then
 * resets paths and the quit flag afterwards. The display is not set up here: a test sets its
 * options, calls set_up_display(), and only then reads the overlay.
 */
#include "drawing_fixture.h"

#include <cstring>

#include "ground/home_paths.h"
#include "ground/quit_flag.h"
#include "support/paths.h"
#include "video/overlay.h"
#include "video/pictures.h"

namespace video_test {

std::string asset_folder() { return test_paths::binary_dir() + "/generated/assets"; }

void DrawingTest::SetUp() {
  VideoTest::SetUp();
  home_paths::reset();
  home_paths::set_data_dir(asset_folder());
  video::set_game_link(&game);
}

void DrawingTest::TearDown() {
  // The game is a fixture member, so it still exists while the base class tears down.
  VideoTest::TearDown();
  home_paths::reset();
  quit_flag_clear();
}

void DrawingTest::set_up_display() {
  ASSERT_TRUE(video::load_bmps());
  ASSERT_TRUE(video::lr_init_display());
}

std::vector<uint32_t> DrawingTest::overlay_words() const {
  const SDL_Surface* s = video::overlay_surface();
  // The pitch counts bytes, so row padding, if there is any, is copied too.
  std::vector<uint32_t> words(std::size_t(s->pitch / 4) * std::size_t(s->h));
  std::memcpy(words.data(), s->pixels, words.size() * 4);
  return words;
}

int DrawingTest::pitch_words() const { return video::overlay_surface()->pitch / 4; }

std::string DrawingTest::differs_from(const golden::overlay& expected) const {
  return golden::first_difference(expected, overlay_words(), pitch_words());
}

}  // namespace video_test
