// The whole reset sequence after an unload: the engine's modules, then the front end's per-load
// state (coroutine and clock, run counters, input, message, content folders and argument vector).
// Not for use while content is loaded.
#pragma once

void lr_reset_after_unload();
