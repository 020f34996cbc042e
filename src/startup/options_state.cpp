/*
 * Keeps one shared set of option values, replaced with defaults on reset.
 */
#include "startup/options_state.h"

namespace {
option_values values;
}

option_values& options_state() { return values; }
void options_state_reset() { values = option_values{}; }
