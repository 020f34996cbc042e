#include "startup/engine_main.h"

#include <string>
#include <vector>

#include "ldp/ldp.h"
#include "ldp/vldp.h"
#include "machine/controls.h"
#include "machine/game.h"
#include "machine/input.h"
#include "machine/machine_clock.h"
#include "sound/sound.h"
#include "startup/cmdline.h"
#include "startup/engine_run.h"
#include "ground/home_paths.h"
#include "startup/layer_links.h"
#include "startup/media_loaders.h"
#include "startup/module_reset.h"
#include "scoreboard/game_lamps.h"
#include "video/overlay.h"
#include "video/pictures.h"
#include "video/yuv_buffers.h"

namespace {

// Until the front end installs itself: no words, no folders, no way back.
char* no_words[] = {nullptr};
engine_host host = {
    .argc = [] { return 0; },
    .argv = [] { return no_words; },
    .folders = [] { return engine_load_folders{}; },
    .switch_to_frontend = [] {},
};

void reset_modules() {
  module_reset::reset_engine_modules();
  install_layer_links();
  // What content loading worked out for this load survives the reset: its folders (the command
  // line adds the rest) and the argument vector, which lives in the front end.
  const engine_load_folders folders = host.folders();
  if (!folders.data.empty()) home_paths::set_data_dir(folders.data);
  home_paths::set_content_dir(folders.content);
  if (!folders.cache.empty()) vldp_set_cache_dir(folders.cache.c_str());
  // Start-up loads many files; each gives the front end its frame back when the frame's time is up.
  media_loaders_set_yield(machine_clock::delay);
  video::set_picture_loaders(load_bmp_file, load_image_file);
}

// The parse starts from a clean folder set; content loading's RAM folder then holds unless the
// command line named another.
bool parse_command_line() {
  const bool parsed = cmdline_parse(host.argc(), host.argv());
  const std::string ram = host.folders().ram;
  if (home_paths::ram_dir().empty() && !ram.empty()) home_paths::set_ram_dir(ram);
  return parsed;
}

bool start_sound() {
  sound::set_file_locator([](const std::string& name) { return home_paths::locate_file(name, true); });
  std::vector<std::string> names;
  for (Uint32 i = 0; i < active_game->get_num_sounds(); ++i)
    if (const char* name = active_game->get_sound_name(int(i))) names.emplace_back(name);
  sound::set_sample_names(names);
  return sound::init();
}

void delete_game() {
  delete active_game;
  active_game = nullptr;
}

void delete_player() {
  delete active_player;
  active_player = nullptr;
}

const engine_steps real_steps = {
    .reset_modules = reset_modules,
    .parse_command_line = parse_command_line,
    .load_bitmaps = video::load_bmps,
    .start_sound = start_sound,
    .start_input = input_game_start,
    .load_roms = [] { return active_game->load_roms(); },
    .init_game_video = [] { return active_game->init_video(); },
    .start_player = [] { return active_player->pre_init(); },
    .prepare_game = [] { return active_game->pre_init(); },
    .switch_to_frontend = [] { host.switch_to_frontend(); },
    // The game may light the keyboard's lock-key LEDs; they show what they showed before once it
    // has shut down.
    .run_game =
        [] {
          remember_leds();
          active_game->start();
        },
    .shutdown_game =
        [] {
          active_game->pre_shutdown();
          restore_leds();
        },
    .shutdown_player = [] { active_player->pre_shutdown(); },
    .abort_player = [] { active_player->shutdown_player(); },
    .shutdown_game_video = [] { active_game->shutdown_video(); },
    .close_controllers = input_close_controllers,
    .shutdown_sound = sound::shutdown,
    .delete_game = delete_game,
    .delete_player = delete_player,
    .free_bitmaps = video::free_bmps,
    .shutdown_display =
        [] {
          video::shutdown_display();
          // The picture buffers the game's video set-up allocated go with the display.
          video::yuv_free_if_allocated();
        },
};

}  // namespace

void install_engine_host(const engine_host& installed) { host = installed; }

void lr_engine_main() {
  engine_run(real_steps);
  // Parked: the front end deletes the coroutine once it has seen failed or finished.
  for (;;) host.switch_to_frontend();
}

void lr_engine_abandoned(void (*unwind_coroutine)()) {
  if (active_player) active_player->shutdown_player();
  unwind_coroutine();
  delete_game();
  delete_player();
}
