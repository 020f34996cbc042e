// A test-only driver for the word "lair", built only into the integration tests' core: the board
// has no CPU and needs no ROMs, but it does what a lair-family driver does with its scoreboard (a collection with
// the overlay scoreboard when "-useoverlaysb" is given, and the hardware scoreboards the command
// line asks for), writes known digits when the game starts and repaints them. With
// "-testsearch <frame>" it searches the disc there first, as a board's first command would.
#include <cstring>
#include <string>

#include "ldp/ldp.h"
#include "startup/cmdline_words.h"
#include "startup/factory.h"
#include "ground/log.h"
#include "bare_board_game.h"
#include "test_drivers.h"
#include "scoreboard/scoreboard_collection.h"

namespace {

// What the driver writes: the first player's score 123456, the second's 789012, lives 3 and 4,
// credits 05.
constexpr Uint32 kScores[2][6] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 0, 1, 2}};
constexpr Uint32 kLives[2] = {3, 4};
constexpr Uint32 kCredits[2] = {0, 5};

class overlay_scoreboard_game : public bare_board_game {
 public:
  // The lair board's scoreboard options, as its driver takes them.
  explicit overlay_scoreboard_game(const char* name)
      : bare_board_game(name, {board_option::overlay_scoreboard, board_option::software_scoreboard}) {}

  bool handle_cmdline_arg(const char* arg) override {
    if (std::strcmp(arg, "-testsearch") != 0) return bare_board_game::handle_cmdline_arg(arg);
    search_frame_ = cmdline_next_word();
    return true;
  }

  bool init() override {
    scoreboard_ = ScoreboardCollection::Create(
        [] { return active_game ? active_game->get_active_video_overlay() : nullptr; }, false, 0,
        get_scoreboard_port());
    ScoreboardCollection::AddType(scoreboard_,
                                  option_applied(board_option::overlay_scoreboard) ? SCOREBOARD_KIND_OVERLAY
                                                                                   : SCOREBOARD_KIND_NULL);
    if (get_scoreboard_type() & SCOREBOARD_PARALLEL)
      ScoreboardCollection::AddType(scoreboard_, SCOREBOARD_KIND_PARALLEL);
    else if (get_scoreboard_type() & SCOREBOARD_USB)
      ScoreboardCollection::AddType(scoreboard_, SCOREBOARD_KIND_USB);
    return bare_board_game::init();
  }

  void start() override {
    if (!search_frame_.empty()) {
      const bool found = active_player->pre_search(ldp::frame_of_text(search_frame_.c_str()), true);
      active_player->pre_play();
      // Tests wait for this line: the player has opened the file it searched, whatever that took.
      LOGI("test search to %s: %s", search_frame_.c_str(), found ? "found" : "failed");
    }
    for (Uint32 player = 0; player < 2; ++player) {
      for (Uint32 digit = 0; digit < 6; ++digit) scoreboard_->UpdatePlayerScore(digit, kScores[player][digit], player);
      scoreboard_->UpdatePlayerLives(kLives[player], player);
      scoreboard_->UpdateCredits(player, kCredits[player]);
    }
    scoreboard_->Invalidate();
    scoreboard_->Repaint();
    bare_board_game::start();
  }

  void shutdown() override {
    if (scoreboard_) scoreboard_->ClearAndDelete();
    scoreboard_ = nullptr;
    bare_board_game::shutdown();
  }

 private:
  IScoreboard* scoreboard_ = nullptr;
  std::string search_frame_;
};

}  // namespace

game* make_overlay_scoreboard_game(const char* short_name) { return new overlay_scoreboard_game(short_name); }
