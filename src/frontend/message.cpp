/*
 * Shows the first message through the front end and keeps its text, dropping later ones until the
 * reset empties it.
 */
#include "frontend/message.h"

#include "frontend/callbacks.h"

namespace {
std::string lr_message;
}

void lr_set_message(const char* text) {
  if (!text || !lr_message.empty()) return;
  lr_message = text;
  retro_message msg{lr_message.c_str(), 300};
  lr_environment(RETRO_ENVIRONMENT_SET_MESSAGE, &msg);
}

const std::string& lr_kept_message() { return lr_message; }
void lr_message_reset() { lr_message.clear(); }
