// The scripted game's player ticks (think_delay): a pass of ten ticks is ten milliseconds of the
// player's clock, also when every wait hands a whole front-end frame back, as the core's does.
#include <gtest/gtest.h>

#include "ldp/soundtrack.h"
#include "ldp_fakes.h"
#include "machine/machine_clock.h"

namespace {

class scripted_game : public ldp_test::disc_game {
 public:
  scripted_game() : disc_game(29970) { game_type = GAME_TYPE_SCRIPTED; }
};

uint64_t frames_shown = 0;
uint64_t frame_clock() { return ldp_test::clock_and_game::now; }
// A wait returns at the next front-end frame, 1000/59.94 ms apart.
void wait_for_next_frame(uint32_t) {
  ++frames_shown;
  ldp_test::clock_and_game::now = 5000 + frames_shown * 1001 / 60;
}

TEST(ThinkDelay, APassOfTheScriptsLoopIsTenMillisecondsWhenWaitsLastAFrame) {
  ldp_test::clock_and_game machine(29970);
  frames_shown = 0;
  machine_clock::use({frame_clock, wait_for_next_frame});
  scripted_game script;
  active_game = &script;
  ldp_test::recording_player player;
  ASSERT_TRUE(player.pre_init());
  int passes = 0;
  while (frames_shown < 600) {
    player.think_delay(10);
    ++passes;
    EXPECT_EQ(player.thinks, uint32_t(passes) * 10) << "pass " << passes;
  }
  // Ten seconds of frames: 100 passes a second, the player's ticks keeping up with the clock.
  EXPECT_NEAR(passes, 1000, 2);
  active_game = &machine.the_game;
  // Falling behind raised the soundtrack's think mode, which stays for the process otherwise.
  soundtrack_set_think_mode(false);
}

}  // namespace
