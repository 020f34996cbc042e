// What the machine framework uses of the front-end glue: the engine's millisecond clock, its
// sleep (a switch back to the front end inside the engine coroutine) and the replay of input the
// front end queued for the scripted game.
#pragma once
#include <cstdint>

void lr_delay(uint32_t ms);
uint64_t lr_engine_ms();
void lr_deliver_pending_input();
