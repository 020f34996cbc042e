// Stand-in for the front-end glue's clock until it lands: a virtual clock that only lr_delay
// moves, and no queued input.
#include "machine/engine_clock.h"

namespace {
uint64_t stand_in_clock_ms = 0;
}

void lr_delay(uint32_t ms) { stand_in_clock_ms += ms; }
uint64_t lr_engine_ms() { return stand_in_clock_ms; }
void lr_deliver_pending_input() {}
