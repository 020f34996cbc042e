// The front end's services that the engine and its lower layers reach through hooks, so that none
// of them includes the front end: the engine clock and its wait, the on-screen message, the input
// events the front end queued for the engine's input pump, and what the engine's main routine takes
// from content loading (the argument vector, the folders, the switch back). retro_init installs
// them; they stay for the life of the library.
#pragma once

void lr_install_engine_hooks();
