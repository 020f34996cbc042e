// The first on-screen message of a load, shown through the front end and kept for the error screen.
#pragma once
#include <string>

void lr_set_message(const char* text);
const std::string& lr_kept_message();
// Forgets the kept message; content loading calls it at the start of every load.
void lr_message_reset();
