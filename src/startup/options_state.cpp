#include "startup/options_state.h"

namespace {
lr_option_values values;
}

lr_option_values& lr_options() { return values; }
void lr_options_reset() { values = lr_option_values{}; }
