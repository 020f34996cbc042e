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
