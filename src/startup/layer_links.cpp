/*
 * Hands upper-layer functions down to the lower layers, which then call them without including
 * their headers. The engine runs it straight after the module reset and before parsing the command
 * line.
 */
#include "startup/layer_links.h"

#include "ldp/player_link.h"
#include "machine/cmdline_link.h"
#include "machine/cpu.h"
#include "machine/input_pump.h"
#include "machine/player_link.h"
#include "players/player_resets.h"
#include "scoreboard/hw_scoreboards.h"
#include "scoreboard/scoreboard_collection.h"
#include "script/media_link.h"
#include "startup/cmdline_words.h"
#include "startup/media_loaders.h"

void install_layer_links() {
  cpu_install_input_poll(check_input);
  cmdline_link::install(cmdline_next_word);
  player_link::install_player(ldp_player_operations());
  player_link::install_interpreters(players::reset_for_cpu_init);
  set_hardware_scoreboard_hooks(hardware_scoreboard_operations());
  // Filled by position: keep the loaders in the order of the fields.
  script_media::install({load_image_file, load_animation_file, load_image_stream, open_font_file});
}
