// The process-wide signal to stop that ends every run loop. Only the front-end thread (directly or
// inside the engine coroutine) touches it.
#pragma once

bool quit_flag_get();
void quit_flag_set();
void quit_flag_clear();
