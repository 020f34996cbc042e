#include "frontend/engine_hooks.h"

#include "frontend/engine_co.h"
#include "machine/machine_clock.h"

void lr_install_engine_hooks() { machine_clock::install_engine_clock({lr_engine_ms, lr_delay}); }
