// The front end's services that the engine's lower layers reach through hooks, so that none of
// them includes the front end: the engine clock and its wait, the on-screen message, and the input
// events the front end queued for the engine's input pump. retro_init installs them, and every load
// again before its engine starts.
#pragma once

void lr_install_engine_hooks();
