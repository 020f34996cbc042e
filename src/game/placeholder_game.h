// The game a factory row makes until its driver class exists: the base game under the row's short
// name, with no CPUs, ROMs or samples, a black 8-bit overlay and silence. It starts and runs, so the
// engine, the player and the frame loop can be exercised end to end. Each driver replaces the
// placeholder of its rows.
#pragma once
#include "game/factory_names.h"
#include "machine/game.h"

class placeholder_game : public game {
 public:
  explicit placeholder_game(game_class driver);

  // Picks the short name of the class's variant, as the driver's own set_version would.
  void set_version(int version) override;
  // Takes the dip-switch banks the launcher defaults give every board (0 to 3).
  bool set_bank(unsigned char bank, unsigned char value) override;
  Uint8 bank(unsigned char which) const { return which < bank_count ? banks_[which] : 0; }

  game_class driver() const { return driver_; }

 private:
  static constexpr unsigned bank_count = 4;
  game_class driver_;
  Uint8 banks_[bank_count] = {};
};

// True when the game is of that class or of a class derived from it.
bool game_is_a(const game* g, game_class family);
