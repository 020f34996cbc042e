/*
 * Hands the front end's functions to the machine clock, the log, the input pump and the engine's
 * main routine.
 */
#include "frontend/engine_hooks.h"

#include "frontend/arg_vector.h"
#include "frontend/content_load.h"
#include "frontend/engine_co.h"
#include "frontend/input.h"
#include "frontend/message.h"
#include "machine/input_pump.h"
#include "machine/machine_clock.h"
#include "startup/engine_main.h"
#include "ground/log.h"

namespace {

// Installed as a function, not as values, so each call gives the folders as they stand at that
// moment.
engine_load_folders load_folders() {
  const lr_load_folders& folders = lr_loaded_folders();
  return {folders.data, folders.content, folders.cache, folders.ram};
}

}  // namespace

void lr_install_engine_hooks() {
  machine_clock::install_engine_clock({lr_engine_ms, lr_delay});
  log_set_message_sink(lr_set_message);
  input_pump_set_delivery(lr_deliver_pending_input);
  install_engine_host({lr_argc, lr_argv, load_folders, lr_switch_to_frontend});
}
