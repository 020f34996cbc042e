// A test-only board for the "gpworld" word, built only into the integration tests' core. It has no
// CPU: it commands the disc player as a board's program would, one step of a recipe given with
// "-testrecipe <steps>" at a time, on the vertical blanks. Steps, separated by commas:
//   s<frame>   search there and wait for the outcome      p<fields>  play that many fields
//   f<frames>  skip forward                                x<n>       play at n times the speed
//   z          pause                                       t          step forward
// Each step logs "test board: <step> ends with status <s> at frame <n>" when it is over, and the
// recipe "test board: recipe done" at its end, so a test reads what the player made of each
// command from the log.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ldp/ldp.h"
#include "startup/cmdline_words.h"
#include "ground/log.h"
#include "bare_board_game.h"
#include "test_drivers.h"

namespace {

std::vector<std::string> split_steps(const std::string& recipe) {
  std::vector<std::string> steps;
  size_t start = 0;
  while (start <= recipe.size()) {
    const size_t comma = recipe.find(',', start);
    const size_t end = comma == std::string::npos ? recipe.size() : comma;
    if (end > start) steps.push_back(recipe.substr(start, end - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return steps;
}

class disc_recipe_game : public bare_board_game {
 public:
  explicit disc_recipe_game(const char* name) : bare_board_game(name) {}

  bool handle_cmdline_arg(const char* arg) override {
    if (std::strcmp(arg, "-testrecipe") != 0) return bare_board_game::handle_cmdline_arg(arg);
    steps_ = split_steps(cmdline_next_word());
    return true;
  }

  // The recipe runs once the game runs (the player goes through its own start-up before); the
  // base start is the machine's loop, which returns at quit.
  void start() override {
    started_ = true;
    bare_board_game::start();
  }

  void vblank() override {
    bare_board_game::vblank();
    if (!started_ || !active_player || steps_.empty() || next_ > steps_.size()) return;
    if (waiting_) {
      if (--fields_left_ > 0 || (searching_ && active_player->get_status() == LDP_SEARCHING)) return;
      waiting_ = false;
      LOGI("test board: %s ends with status %d at frame %u", steps_[next_ - 1].c_str(),
           int(active_player->get_status()), active_player->get_current_frame());
    }
    if (next_ == steps_.size()) {
      ++next_;
      LOGI("test board: recipe done");
      return;
    }
    begin(steps_[next_++]);
  }

 private:
  // Starts a step; its outcome is logged once it has had its fields.
  void begin(const std::string& step) {
    const long value = std::strtol(step.c_str() + 1, nullptr, 10);
    waiting_ = true;
    searching_ = false;
    fields_left_ = 2;
    switch (step[0]) {
      case 's': {
        if (value >= 0 && value <= long(max_disc_frame)) active_player->pre_search(uint32_t(value), false);
        searching_ = true;
        break;
      }
      case 'p':
        active_player->pre_play();
        fields_left_ = value > 0 ? value : 1;
        break;
      case 'f': active_player->pre_skip_forward(uint32_t(value)); break;
      case 'x': active_player->pre_change_speed(unsigned(value), 1); break;
      case 'z': active_player->pre_pause(); break;
      case 't': active_player->pre_step_forward(); break;
      default: LOGW("test board: unknown step %s", step.c_str());
    }
  }

  std::vector<std::string> steps_;
  size_t next_ = 0;
  bool started_ = false;
  bool waiting_ = false;
  bool searching_ = false;
  long fields_left_ = 0;
};

}  // namespace

game* make_disc_recipe_game(const char* short_name) { return new disc_recipe_game(short_name); }
