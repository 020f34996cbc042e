// Fakes for the player tests: a game whose disc rate the test sets and that counts its vblanks, a
// clock the test drives in place of the engine clock, and a player that records what its back-end
// operations were asked.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ldp/ldp.h"
#include "machine/game.h"

namespace ldp_test {

class disc_game : public game {
 public:
  explicit disc_game(uint32_t fpks) { disc_fpks = fpks; }
  void vblank() override { vblank_ticks.push_back(tick_now); }
  std::vector<uint32_t> vblank_ticks;
  uint32_t tick_now = 0;
};

// Installs itself as the engine clock and the active game for the life of a test.
class clock_and_game {
 public:
  explicit clock_and_game(uint32_t fpks);
  ~clock_and_game();
  static uint64_t now;
  disc_game the_game;
};

class recording_player : public ldp {
 public:
  bool nonblocking_search(uint32_t frame) override;
  int get_search_result() override { return search_result; }
  bool skip_forward(uint32_t frames, uint32_t target) override;
  bool change_speed(unsigned int numerator, unsigned int denominator) override;
  void think() override { ++thinks; }

  std::vector<uint32_t> searches;
  std::vector<std::pair<uint32_t, uint32_t>> skips;
  std::pair<unsigned, unsigned> last_speed{0, 0};
  int search_result = SEARCH_SUCCESS;
  uint32_t thinks = 0;

  uint32_t step() const { return speed_step; }
  uint32_t hold() const { return speed_hold; }
  uint32_t start() const { return start_frame; }
  uint32_t frame() const { return current_frame; }
  void set_frame(uint32_t frame) { current_frame = frame; }
};

}  // namespace ldp_test
