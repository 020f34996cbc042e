// The script engine's start-up and shutdown for a run. qvx_startup makes the Lua state, opens the
// library set, registers the host functions, puts the engine's picture hooks in the player's
// record and runs the start script's top level; any failure is reported and raises the quit flag,
// leaving the state open until qvx_shutdown closes it. qvx_shutdown puts the player's own picture
// hand-overs back, stops and frees the script's sounds, closes the state and releases its fonts
// and sprites.
#pragma once
#include "script/script_engine.h"

void qvx_startup(script_engine& engine, const char* script);
// Idempotent: a second call finds nothing left to undo.
void qvx_shutdown(script_engine& engine);
