// What the engine start-up asks of the laserdisc player: making one by kind, the option setters the
// command line drives, and the start and stop operations of the main routine. One adapter, so the
// parser, the factory and the main routine reach the player one way.
#pragma once
#include "startup/factory_names.h"

class ldp;

// The current player; set by the player factory, deleted and cleared by the main routine.
extern ldp* active_player;

namespace player_ops {

// A new player of that kind (null for player_class::none).
ldp* create(player_class kind);
void destroy(ldp* player);
// True for the "vldp" player and anything derived from it.
bool is_vldp(const ldp* player);

bool handle_cmdline_arg(ldp* player, const char* word);
void set_search_blanking(ldp* player, bool on);
void set_skip_blanking(ldp* player, bool on);
void set_seek_frames_per_ms(ldp* player, double value);
void set_min_seek_delay(ldp* player, unsigned ms);
void set_sram_continuous_update(ldp* player, bool on);
void set_use_nonblocking_searching(ldp* player, bool on);
void set_search_latency(ldp* player, unsigned ms);
void set_stop_on_quit(ldp* player, bool on);
// Only for the "vldp" player.
void set_framefile(ldp* player, const char* path);
void set_altaudio(ldp* player, const char* suffix);

// Start: false when the player cannot start (it has then undone what it started itself).
bool pre_init(ldp* player);
// The player's own stop after a failed start; harmless when repeated.
void shutdown_player(ldp* player);
// The normal stop at the end of a run.
void pre_shutdown(ldp* player);

}  // namespace player_ops
