// Stand-ins for engine services that are not built yet (see engine_link.h); remove each one when
// its owner defines it.
#include "video/engine_link.h"

void thread_start_hook(int) {}
