// The links the lower layers take to the layers above them, which the engine installs when it
// starts: the machine framework's link to the laserdisc player (and, once they exist, to the player
// interpreters).
#pragma once

void install_layer_links();
