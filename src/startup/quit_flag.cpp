/*
 * Holds one process-wide flag that stays set until explicitly cleared.
 */
#include "startup/quit_flag.h"

namespace {
bool quit_flag = false;
}

bool quit_flag_get() { return quit_flag; }
void quit_flag_set() { quit_flag = true; }
void quit_flag_clear() { quit_flag = false; }
