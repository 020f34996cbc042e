#include "startup/layer_links.h"

#include "ldp/player_link.h"
#include "machine/player_link.h"

void install_layer_links() { player_link::install_player(ldp_player_operations()); }
