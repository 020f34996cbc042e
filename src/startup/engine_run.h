// The engine main routine's fixed order as one testable sequence: start-up, the hand-over to the
// front end, the game's run, shut-down and the common tail. Each step is an operation of the
// neighbouring modules; lr_engine_main runs the sequence with the real ones, tests with recording
// fakes.
#pragma once

struct engine_steps {
  // Puts the modules a run uses back to their load-time state before anything is read.
  void (*reset_modules)();
  bool (*parse_command_line)();
  bool (*load_bitmaps)();
  bool (*start_sound)();
  bool (*start_input)();
  bool (*load_roms)();
  bool (*init_game_video)();
  bool (*start_player)();
  bool (*prepare_game)();
  // Back to the front end; returns when the coroutine is next entered.
  void (*switch_to_frontend)();
  // Runs the game until the quit flag is raised.
  void (*run_game)();
  void (*shutdown_game)();
  void (*shutdown_player)();  // the normal stop
  void (*abort_player)();     // the player's own stop after its start failed
  void (*shutdown_game_video)();
  void (*close_controllers)();
  void (*shutdown_sound)();
  void (*delete_game)();
  void (*delete_player)();
  void (*free_bitmaps)();
  void (*shutdown_display)();
};

// One whole run, from the reset to the end of the common tail; reports ready, running, failed and
// finished through lr_engine_state. Returns once the tail is done (the caller parks).
void engine_run(const engine_steps& steps);
