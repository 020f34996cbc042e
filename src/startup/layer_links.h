// The links the lower layers take to the layers above them, which the engine installs when it
// starts: the scheduler's link to the input pump, the games' link to the command line's words, the
// machine framework's link to the laserdisc player and to the player interpreters, the
// scoreboard factory's link to the scoreboards on the host's ports, and the script engine's link to
// the media loaders.
#pragma once

void install_layer_links();
