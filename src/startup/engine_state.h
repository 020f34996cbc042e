// The engine's state as its main routine reports it and the front end reads it.
#pragma once
#include <atomic>

enum engine_state_value : int {
  ENGINE_STARTING = 0,
  ENGINE_FAILED = 1,
  ENGINE_READY = 2,
  ENGINE_RUNNING = 3,
  ENGINE_FINISHED = 4,
};

// One of engine_state_value.
extern std::atomic<int> lr_engine_state;
