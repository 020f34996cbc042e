/*
 * Holds the front end's callbacks and passes environment commands and log lines on to them, doing
 * nothing where the callback is null.
 */
#include "frontend/callbacks.h"

#include "ground/log.h"

lr_frontend_callbacks lr_cb;

bool lr_environment(unsigned cmd, void* data) { return lr_cb.environment && lr_cb.environment(cmd, data); }

namespace {

void send_log_line(unsigned level, const char* text) {
  if (lr_cb.log) lr_cb.log(retro_log_level(level), "[Lorvek] %s\n", text);
}

}  // namespace

void lr_install_log_interface(retro_log_printf_t log) {
  lr_cb.log = log;
  log_set_callback(log ? send_log_line : nullptr);
}
