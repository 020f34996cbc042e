// The links the lower layers take to the layers above them, which the engine installs when it
// starts: the machine framework's link to the laserdisc player (and, once they exist, to the player
// interpreters), and the scoreboard factory's link to the scoreboards on the host's ports.
#pragma once

void install_layer_links();
