// Stand-in until the laserdisc player classes land: a player that only remembers its kind, starts
// and stops at once and leaves its option values in the options-state module.
#include "startup/options_state.h"
#include "startup/player_ops.h"

class ldp {
 public:
  explicit ldp(player_class k) : kind(k) {}
  player_class kind;
};

namespace player_ops {

ldp* create(player_class kind) { return kind == player_class::none ? nullptr : new ldp(kind); }
void destroy(ldp* player) { delete player; }
bool is_vldp(const ldp* player) { return player && player->kind == player_class::vldp; }

bool handle_cmdline_arg(ldp*, const char*) { return false; }
void set_search_blanking(ldp*, bool on) { lr_options().search_blanking = on; }
void set_skip_blanking(ldp*, bool on) { lr_options().skip_blanking = on; }
void set_seek_frames_per_ms(ldp*, double value) { lr_options().seek_frames_per_ms = value; }
void set_min_seek_delay(ldp*, unsigned ms) { lr_options().min_seek_delay = ms; }
void set_sram_continuous_update(ldp*, bool on) { lr_options().sram_continuous_update = on; }
void set_use_nonblocking_searching(ldp*, bool on) { lr_options().nonblocking_searching = on; }
void set_search_latency(ldp*, unsigned ms) { lr_options().search_latency = ms; }
void set_stop_on_quit(ldp*, bool on) { lr_options().stop_on_quit = on; }
void set_framefile(ldp*, const char* path) { lr_options().framefile = path; }
void set_altaudio(ldp*, const char* suffix) { lr_options().altaudio = suffix; }

bool pre_init(ldp*) { return true; }
void shutdown_player(ldp*) {}
void pre_shutdown(ldp*) {}

}  // namespace player_ops
