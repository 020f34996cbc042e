// Placeholder until the engine's start-up lands: every start fails the way a real start-up failure
// does, so the front end's error screen runs for real.
#include "startup/engine_main.h"

#include "frontend/engine_co.h"
#include "startup/log.h"

void lr_engine_main() {
  printerror("The engine is not built yet");
  lr_engine_state = LR_ENGINE_FAILED;
  for (;;) lr_switch_to_frontend();
}
