/*
 * Holds the engine's state, atomic so threads can share it.
 */
#include "startup/engine_state.h"

std::atomic<int> lr_engine_state{ENGINE_STARTING};
