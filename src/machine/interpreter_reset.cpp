// The player interpreters sit above the machine framework, so the scheduler reaches their reset
// through the hook the engine's reset sequence installs.
#include "machine/player_link.h"

namespace player_link {
namespace {
void (*interpreter_reset)() = nullptr;
}

void set_interpreter_reset(void (*reset)()) { interpreter_reset = reset; }

void reset_interpreters() {
  if (interpreter_reset) interpreter_reset();
}

}  // namespace player_link
