// Stand-in until the player interpreters land.
#include "machine/player_link.h"

namespace player_link {
void reset_interpreters() {}
}  // namespace player_link
