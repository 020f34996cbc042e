#include "startup/layer_links.h"

#include "ldp/player_link.h"
#include "machine/player_link.h"
#include "players/player_resets.h"

void install_layer_links() {
  player_link::install_player(ldp_player_operations());
  player_link::install_interpreters(players::reset_for_cpu_init);
}
