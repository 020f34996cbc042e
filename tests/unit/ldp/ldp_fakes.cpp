/*
 * Puts a hand-driven clock behind machine_clock and a test game behind active_game, and undoes
 * both on destruction. Reading the clock gives the static now, and moving it adds milliseconds, so
 * no real time is involved. The player's overrides store their arguments and report success.
 */
#include "ldp_fakes.h"

#include "machine/machine_clock.h"

namespace ldp_test {

uint64_t clock_and_game::now = 0;

namespace {
uint64_t read_clock() { return clock_and_game::now; }
void move_clock(uint32_t ms) { clock_and_game::now += ms; }
}  // namespace

clock_and_game::clock_and_game(uint32_t fpks) : the_game(fpks) {
  // The count is static and outlives each instance, so every test starts again from the same time.
  now = 5000;
  machine_clock::use({read_clock, move_clock});
  active_game = &the_game;
}

clock_and_game::~clock_and_game() {
  active_game = nullptr;
  machine_clock::use_engine_clock();
}

bool recording_player::nonblocking_search(uint32_t frame) {
  searches.push_back(frame);
  return true;
}

bool recording_player::skip_forward(uint32_t frames, uint32_t target) {
  skips.push_back({frames, target});
  return true;
}

bool recording_player::change_speed(unsigned int numerator, unsigned int denominator) {
  last_speed = {numerator, denominator};
  return true;
}

}  // namespace ldp_test
