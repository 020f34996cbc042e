/*
 * Calls each module's own reset in turn, the engine's modules first, then the front end's, ending
 * with the content-loading state.
 */
#include "frontend/unload_reset.h"

#include "frontend/content_load.h"
#include "frontend/engine_co.h"
#include "frontend/input.h"
#include "frontend/message.h"
#include "frontend/run_state.h"
#include "startup/module_reset.h"

void lr_reset_after_unload() {
  module_reset::reset_engine_modules();
  lr_engine_co_reset();
  lr_run_state_reset();
  lr_input_reset_for_load();
  lr_input_clear_pad_state();
  lr_message_reset();
  lr_content_load_reset();
}
