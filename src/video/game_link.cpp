#include "video/game_link.h"

namespace video {
namespace {
game_link* registered = nullptr;
}

void set_game_link(game_link* game) { registered = game; }
game_link* current_game_link() { return registered; }

}  // namespace video
