#include "ground/quit_flag.h"

#include <atomic>

namespace {
// Raised and polled on the front-end thread, but also read by worker threads' start-up checks.
std::atomic<bool> quit_flag{false};
}

bool quit_flag_get() { return quit_flag; }
void quit_flag_set() { quit_flag = true; }
void quit_flag_clear() { quit_flag = false; }
