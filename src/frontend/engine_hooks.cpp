#include "frontend/engine_hooks.h"

#include "frontend/engine_co.h"
#include "frontend/input.h"
#include "frontend/message.h"
#include "machine/input_pump.h"
#include "machine/machine_clock.h"
#include "startup/ground/log.h"

void lr_install_engine_hooks() {
  machine_clock::install_engine_clock({lr_engine_ms, lr_delay});
  log_set_message_sink(lr_set_message);
  input_pump_set_delivery(lr_deliver_pending_input);
}
