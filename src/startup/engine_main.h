// The body of the engine coroutine: brings the emulator up from the argument vector, reports ready,
// runs the game until the quit flag is raised, takes everything down, reports the outcome and
// parks. Never returns.
#pragma once
#include <string>

[[noreturn]] void lr_engine_main();

// The folders content loading worked out for the load; they survive the engine's module reset
// (the command line adds the rest).
struct engine_load_folders {
  std::string data;     // built-in pictures and sounds
  std::string content;  // the launcher's folder for a launch, otherwise the base folder
  std::string cache;    // frame-index files and generated framefiles
  std::string ram;      // battery-backed RAM files, unless the command line names another
};

// What the main routine needs of the front end that runs it. The front end installs it before it
// creates the engine coroutine; until then there are no words, no folders and no way back.
struct engine_host {
  // The argument vector content loading built: its word count and its words, then a null pointer.
  int (*argc)();
  char** (*argv)();
  engine_load_folders (*folders)();
  // Hands control back to the front end that last switched in (the engine's only way out).
  void (*switch_to_frontend)();
};
void install_engine_host(const engine_host& host);

// The front end gives up on an engine that does not finish (start-up out of time, or an unload it
// did not answer), so the routine's own end never runs. This does what that end would have: the
// player's decoder thread is stopped first, then `unwind_coroutine` destroys the engine's stack
// frames while the game and the player they refer to still exist, then those two are deleted.
// Called on the front-end thread, outside the coroutine.
void lr_engine_abandoned(void (*unwind_coroutine)());
