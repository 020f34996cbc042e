#include "startup/module_reset.h"

#include "ldp/framemod.h"
#include "ldp/ldp_vldp.h"
#include "ldp/soundtrack.h"
#include "ldp/soundtrack_prefetch.h"
#include "ldp/vldp.h"
#include "ldp/vldp_host_callbacks.h"
#include "machine/controls.h"
#include "machine/cpu.h"
#include "machine/game.h"
#include "machine/input.h"
#include "machine/machine_clock.h"
#include "machine/video_link.h"
#include "players/player_resets.h"
#include "sound/sound.h"
#include "startup/cmdline.h"
#include "ground/home_paths.h"
#include "startup/media_loaders.h"
#include "startup/options_state.h"
#include "video/video_reset.h"
#include "gpu/gpu_reset.h"
#include "scoreboard/scoreboard_reset.h"

// Deliberately left alone: the logger (it lives for the process), the soundtrack's think mode (a
// process-wide setting), the front end's callbacks, the core options it was given and the
// controller port device it chose.

namespace module_reset {

void reset_engine_modules() {
  // The soundtrack's prefetch thread goes before the soundtrack it reads for.
  soundtrack_prefetch_reset();
  soundtrack_reset();
  // The decoder thread stops before the player's host block and frame hooks are cleared.
  vldp_reset();
  ldp_vldp_reset();
  vldp_host_callbacks_reset();
  framemod_reset();
  // The audio device closes before the chips, samples and mixer it played are forgotten.
  sound::reset();
  // The machine: CPU records, controllers and switches.
  cpu_reset_globals();
  input_reset_options();
  input_reset_state();
  machine_clock::use_engine_clock();
  players::module_reset();
  // The game link goes before video drops the compositor, overlay and picture buffers.
  video_link::reset();
  video::video_reset();
  gpu_reset();
  scoreboard_reset();
  // Start-up: option values, the command-line reader, the folders and the load yield.
  options_state_reset();
  cmdline_reset();
  home_paths::reset();
  media_loaders_set_yield(nullptr);
}

}  // namespace module_reset
