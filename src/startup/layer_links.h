// The links the lower layers take to the layers above them, which the engine installs when it
// starts: the scheduler's link to the input pump, the games' link to the command line's words, the
// machine framework's link to the laserdisc player and to the player interpreters, and the
// scoreboard factory's link to the scoreboards on the host's ports.
#pragma once

void install_layer_links();
