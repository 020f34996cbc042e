// Puts the scoreboards, lamps and the host-port links back to their load-time state: the engine
// calls it at load and after unload.
#pragma once

void scoreboard_reset();
