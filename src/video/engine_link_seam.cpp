// Stand-ins for engine services that are not built yet (see engine_link.h); remove each one when
// its owner defines it.
#include "video/engine_link.h"

void lr_delay(uint32_t) {}
void thread_start_hook(int) {}
