// The one place that puts every module's file-scope state back to its load-time values, so that
// nothing one game set shows in the next game loaded into the same process. The engine runs the
// engine part at load, before the command line is read; the front end runs the whole sequence
// after unload, once the engine has finished and its threads are joined.
#pragma once

namespace module_reset {

// Every engine-side module, in a fixed order: players and their threads first (so no thread is
// still reading what is cleared next), then sound, the machine, video and the start-up state.
// Leaves the media loaders without a yield; the engine installs its own afterwards.
void reset_engine_modules();

// The engine modules, then the front end's per-load state (content folders, argument vector,
// message, run counters, input, coroutine). Not for use while content is loaded.
void reset_after_unload();

}  // namespace module_reset
