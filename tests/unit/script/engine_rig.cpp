#include "engine_rig.h"

#include <fstream>

#include "lua_test_state.h"
#include "machine/machine_clock.h"
#include "platform/sdl3.h"
#include "script/media_link.h"
#include "startup/media_loaders.h"
#include "support/paths.h"

namespace script_test {
namespace {

engine_rig* rig = nullptr;
uint64_t clock_ms = 0;

void note(const std::string& call) { rig->bezel_calls.push_back(call); }

}  // namespace

engine_rig::engine_rig() {
  rig = this;
  dir = test_paths::scratch_dir("script_engine");
  clock_ms = 0;
  machine_clock::use({[] { return clock_ms; },
                      [](uint32_t ms) {
                        rig->waits_ms.push_back(ms);
                        clock_ms += ms;
                      }});
  TTF_Init();
  vldp_host.host_name = "libretro";
  host.version = qvx_table_version;
  host.request_quit = [] { ++rig->quit_requests; };
  host.print = [](const char* line) { rig->printed.push_back(line); };
  host.print_error = host.print;
  host.request_full_alpha = [](flarn*) { return true; };
  host.get_version = [] { return 3.0002; };
  host.get_rewrite_status = [] { return rig->rewrite_status; };
  host.samples_stop_all = [] {};
  host.bezel_enable = [](flarn*, bool on) { note(std::string("enable ") + (on ? "on" : "off")); };
  host.bezel_set_type = [](flarn*, Uint8 type) { note("type " + std::to_string(type)); };
  host.bezel_request_clear = [](flarn*, bool clear) { note(std::string("clear ") + (clear ? "on" : "off")); };
  host.bezel_twin_score = [](flarn*, bool on) { note(std::string("twin ") + (on ? "on" : "off")); };
  host.bezel_set_credits = [](flarn*, Uint8 credits) { note("credits " + std::to_string(credits)); };
  host.bezel_set_score1 = [](flarn*, Sint32 score) { note("score1 " + std::to_string(score)); };
  host.bezel_set_score2 = [](flarn*, Sint32 score) { note("score2 " + std::to_string(score)); };
  host.bezel_set_lives1 = [](flarn*, Sint8 lives) { note("lives1 " + std::to_string(lives)); };
  host.bezel_set_lives2 = [](flarn*, Sint8 lives) { note("lives2 " + std::to_string(lives)); };
  host.bezel_get_state = [](flarn*) { return true; };
  host.vldp_host = &vldp_host;
  host.get_video_width = [] { return rig->screen_width; };
  host.get_video_height = [] { return rig->screen_height; };
  host.set_overlay_size_mode = [](flarn*, Uint8 mode) { rig->size_modes.push_back(mode); };
  host.set_overlay_custom_size = [](flarn*, Uint16 w, Uint16 h) { rig->custom_sizes.push_back({w, h}); };
  host.request_screenshot = [] { ++rig->screenshots; };
  host.draw_string = [](const char* text, int x, int y, SDL_Surface*, SDL_Color, bool) {
    rig->strings_drawn.push_back(std::string(text) + " at " + std::to_string(x) + "," + std::to_string(y));
  };
  vldp_player.width = 640;
  vldp_player.height = 480;
  host.vldp_player = &vldp_player;
  script_media::install({load_image_file, load_animation_file, load_image_stream, open_font_file});
  table = qvx_connect(&host);
}

engine_rig::~engine_rig() {
  qvx_release(table);
  TTF_Quit();
  machine_clock::use_engine_clock();
  script_media::install({});
  rig = nullptr;
}

void engine_rig::start(const std::string& script, const std::string& file_name) {
  const std::string path = dir + "/" + file_name;
  std::ofstream(path, std::ios::binary) << script;
  table->startup(table, path.c_str());
}

void engine_rig::advance_ms(uint64_t ms) { clock_ms += ms; }

std::string engine_rig::run(const std::string& code) { return run_lua(engine().lua, code); }

std::vector<std::string> engine_rig::log_messages() const {
  std::vector<std::string> messages;
  for (const test_log::log_line& line : log.lines()) messages.push_back(test_log::log_capture::message(line));
  return messages;
}

bool engine_rig::logged(const std::string& message) const {
  for (const std::string& m : log_messages())
    if (m == message) return true;
  return false;
}

}  // namespace script_test
