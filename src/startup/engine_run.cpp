#include "startup/engine_run.h"

#include "startup/engine_state.h"
#include "ground/log.h"

namespace {

// One start-up step that can fail: its error line and what must be undone before the common tail.
struct startup_step {
  bool (*engine_steps::*run)();
  const char* error_line;
  void (*undo)(const engine_steps&);
};

void undo_nothing(const engine_steps&) {}

void undo_input_and_sound(const engine_steps& s) {
  s.close_controllers();
  s.shutdown_sound();
}

void undo_player_start(const engine_steps& s) {
  s.abort_player();
  s.shutdown_game_video();
  undo_input_and_sound(s);
}

void undo_game_preparation(const engine_steps& s) {
  s.shutdown_player();
  s.shutdown_game_video();
  undo_input_and_sound(s);
}

// Starting input always succeeds, so it has no error line of its own.
const startup_step startup_steps[] = {
    {&engine_steps::parse_command_line, "Bad command line", undo_nothing},
    {&engine_steps::load_bitmaps, "Could not load bitmaps from pics/", undo_nothing},
    {&engine_steps::start_sound, "Sound initialization failed", undo_nothing},
    {&engine_steps::start_input, nullptr, undo_nothing},
    {&engine_steps::load_roms, "Could not load ROM images", undo_input_and_sound},
    {&engine_steps::init_game_video, "Game video initialization failed", undo_input_and_sound},
    {&engine_steps::start_player, "Could not initialize laserdisc player", undo_player_start},
    {&engine_steps::prepare_game, "Game initialization failed", undo_game_preparation},
};

bool start_up(const engine_steps& s) {
  for (const startup_step& step : startup_steps) {
    if ((s.*step.run)()) continue;
    if (step.error_line) lr_log(LR_LOG_ERROR, "%s", step.error_line);
    step.undo(s);
    return false;
  }
  return true;
}

void shut_down(const engine_steps& s) {
  s.shutdown_game();
  s.shutdown_player();
  s.shutdown_game_video();
  s.close_controllers();
  s.shutdown_sound();
}

// Reached by every path. The game goes before the player: its shut-down may still talk to it.
void common_tail(const engine_steps& s) {
  const bool started = lr_engine_state >= ENGINE_READY;
  lr_engine_state = started ? ENGINE_FINISHED : ENGINE_FAILED;
  LOGI(started ? "Engine finished" : "Engine failed");
  s.delete_game();
  s.delete_player();
  s.free_bitmaps();
  s.shutdown_display();
}

}  // namespace

void engine_run(const engine_steps& s) {
  s.reset_modules();
  if (start_up(s)) {
    lr_engine_state = ENGINE_READY;
    LOGI("Engine ready");
    s.switch_to_frontend();
    lr_engine_state = ENGINE_RUNNING;
    LOGI("Engine running");
    s.run_game();
    shut_down(s);
  }
  common_tail(s);
}
