// The core options, the controller types and the input descriptors the core announces.
#pragma once

// True when the front end answers the option with "enabled"; false for any other value;
// `fallback` when there is no environment callback, the question fails or the value is null.
bool lr_option_enabled(const char* key, bool fallback);
// Read directly: enabled only for the value "enabled" (a failed question means disabled).
bool lr_option_is_enabled_strict(const char* key);
// SET_INPUT_DESCRIPTORS with all 16 rows, or the first 14 without Service and Test.
void lr_send_input_descriptors(bool service_buttons);
