/*
 * Keeps the disc's recipe from construction and fetches the disc in SetUp, where a failure ends
 * the test with the cache's error text.
 */
#include "support/board_fixture.h"

#include <utility>

namespace test_core {

silent_disc_board::silent_disc_board(std::string game, int width, int height, int frames)
    : recipe_(test_media::silent_disc(std::move(game), width, height, {{0, frames}})) {}

void silent_disc_board::SetUp() {
  SKIP_WITHOUT_CORE_INTERFACE();
  std::string error;
  disc = test_media::disc_in_cache(recipe_, error);
  ASSERT_TRUE(disc) << error;
}

}  // namespace test_core
