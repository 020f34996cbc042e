// The one place that puts every module's file-scope state back to its load-time values, so that
// nothing one game set shows in the next game loaded into the same process. The engine runs the
// engine part at load, before the command line is read; the front end runs it after unload, once the
// engine has finished and its threads are joined, followed by its own resets (lr_reset_after_unload).
#pragma once

namespace module_reset {

// Every engine-side module, in a fixed order: players and their threads first (so no thread is
// still reading what is cleared next), then sound, the machine, video and the start-up state.
// Leaves the media loaders without a yield; the engine installs its own afterwards.
void reset_engine_modules();

}  // namespace module_reset
