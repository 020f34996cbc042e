/*
 * Fills a host table with lambdas that write down what the engine asks for, then connects an
 * engine to it. The lambdas capture nothing, so they reach the rig through a file-level pointer
 * that the constructor sets before the first slot is filled and the destructor clears last. A test
 * calls start() to write a script and hand its path to the engine, uses run() for further Lua, and
 * then reads the recorded calls, lines and waits. Sounds, frame texts and media files go through
 * the real functions instead of recorders.
 */
#include "engine_rig.h"

#include <fstream>

#include "ldp/ldp.h"
#include "lua_test_state.h"
#include "machine/machine_clock.h"
#include "sound/samples.h"
#include "platform/sdl3.h"
#include "script/media_link.h"
#include "startup/media_loaders.h"
#include "support/paths.h"

namespace script_test {
namespace {

// The slots dereference this without a check, so a slot may be called only between a rig's
// construction and the end of its destruction.
engine_rig* rig = nullptr;
// Emulated milliseconds. Time moves by advance_ms and by the clock's own waits, so results do not
// depend on how fast the test runs.
uint64_t clock_ms = 0;

// Bezel calls go to a list apart from the player's and input's calls, so a test can compare one
// sequence in full without entries of the other in between.
void note(const std::string& call) { rig->bezel_calls.push_back(call); }
void call(const std::string& line) { rig->calls.push_back(line); }
std::string on_off(bool on) { return on ? "on" : "off"; }

void fill_player_slots(qvx_host_table& host) {
  host.enable_audio1 = [] { call("enable_audio1"); };
  host.enable_audio2 = [] { call("enable_audio2"); };
  host.disable_audio1 = [] { call("disable_audio1"); };
  host.disable_audio2 = [] { call("disable_audio2"); };
  // The call is recorded before the answer is given, so a refusal (altaudio_answer set to false)
  // still leaves its line.
  host.switch_altaudio = [](const char* suffix) {
    call(std::string("switch_altaudio ") + suffix);
    return rig->altaudio_answer;
  };
  host.set_search_blanking = [](bool on) { call("set_search_blanking " + on_off(on)); };
  host.set_skip_blanking = [](bool on) { call("set_skip_blanking " + on_off(on)); };
  host.change_speed = [](Uint32 n, Uint32 d) {
    call("change_speed " + std::to_string(n) + "/" + std::to_string(d));
    return true;
  };
  host.get_current_frame = [] { return rig->current_frame; };
  host.play = [] { call("play"); };
  host.pause = [] { call("pause"); };
  host.stop = [] { call("stop"); };
  // Blanking is read from the engine at the moment of the call, so the line shows the state the
  // search ran under, as in "search 001234 blocking blanking". This needs the engine table, so the
  // slot cannot serve before qvx_connect has returned.
  host.search = [](const char* text, bool blocking) {
    call(std::string("search ") + text + (blocking ? " blocking" : "") +
         (rig->engine().blanking.active() ? " blanking" : ""));
    return true;
  };
  host.format_frame = [](Uint32 frame, char* buffer) { return ldp::format_frame6(frame, buffer); };
  host.skip_forward = [](Uint32 frames) {
    call("skip_forward " + std::to_string(frames));
    return true;
  };
  host.skip_backward = [](Uint32 frames) {
    call("skip_backward " + std::to_string(frames));
    return true;
  };
  host.step_forward = [] { call("step_forward"); };
  host.step_backward = [] { call("step_backward"); };
  // A fixed answer, the value of LDP_PAUSED: play, pause and stop above are written down but do
  // not change it.
  host.get_disc_status = [] { return 4; };
  host.set_vldp_verbose = [](bool on) { call("set_vldp_verbose " + on_off(on)); };
}

void fill_input_slots(qvx_host_table& host) {
  // The answers are the pair the real game class gives: 20 with the quit key caught, 18 without.
  host.set_quit_key = [](flarn*, bool catch_quit) -> Uint8 {
    call("set_quit_key " + on_off(catch_quit));
    return catch_quit ? 20 : 18;
  };
  host.do_rumble = [](flarn*, Uint8 strength, Uint8 duration, Uint8 controller) {
    call("do_rumble " + std::to_string(strength) + " " + std::to_string(duration) + " " + std::to_string(controller));
  };
  host.set_keyboard_mode = [](flarn*, int mode) { rig->keyboard_mode = mode; };
  host.get_keyboard_mode = [](flarn*) { return rig->keyboard_mode; };
  host.get_mouse_count = [](flarn*) { return -1; };
  host.set_joystick_mouse = [](flarn*, bool on) { call("set_joystick_mouse " + on_off(on)); };
}

void fill_video_slots(qvx_host_table& host) {
  host.get_video_width = [] { return Uint16(640); };
  host.get_video_height = [] { return Uint16(480); };
  host.draw_string = [](const char* text, int x, int y, SDL_Surface*, SDL_Color, bool) {
    call("draw " + std::to_string(x) + "," + std::to_string(y) + " " + text);
  };
  host.get_xratio = [](flarn*) { return 1.5; };
  host.get_yratio = [](flarn*) { return 2.5; };
  host.get_fvalue = [](flarn*) { return 42.0; };
}

}  // namespace

engine_rig::engine_rig() {
  rig = this;
  dir = test_paths::scratch_dir("script_engine");
  clock_ms = 0;
  // The wait returns at once. It records the time asked for and moves the clock by it, so a wait
  // of 20 at time 0 leaves the clock at 20, and code that waits for a moment to come reaches it
  // without real delay.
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
  // Both print slots share one lambda, so errors and plain lines stand in one list in the order
  // they were printed.
  host.print_error = host.print;
  host.request_full_alpha = [](flarn*) { return true; };
  host.get_version = [] { return 3.0002; };
  host.get_rewrite_status = [] { return rig->rewrite_status; };
  host.samples_play = samples::play;
  host.samples_set_state = samples::set_state;
  host.samples_is_playing = samples::is_playing;
  host.samples_end_early = samples::end_early;
  host.samples_stop_all = samples::stop_all;
  // The sample player is global, so whatever an earlier test left in it is dropped before the
  // engine connects.
  samples::reset();
  fill_player_slots(host);
  fill_input_slots(host);
  fill_video_slots(host);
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
  host.set_overlay_size_mode = [](flarn*, Uint8 mode) { rig->size_modes.push_back(mode); };
  host.set_overlay_custom_size = [](flarn*, Uint16 w, Uint16 h) { rig->custom_sizes.push_back({w, h}); };
  host.request_screenshot = [] { ++rig->screenshots; };
  vldp_player.width = 640;
  vldp_player.height = 480;
  host.vldp_player = &vldp_player;
  script_media::install({load_image_file, load_animation_file, load_image_stream, open_font_file});
  // The engine is given the address of the member, with the slots above already filled. The rig is
  // not copyable, so that address and those of the rate members below hold for its whole life.
  table = qvx_connect(&host);
  table->set_fps_pointers(table, &disc_fps, &disc_fpks);
}

// The engine is released first, while the sample player, the fonts, the clock and the rig pointer
// its slots use are still in place.
engine_rig::~engine_rig() {
  qvx_release(table);
  samples::reset();
  TTF_Quit();
  machine_clock::use_engine_clock();
  script_media::install({});
  rig = nullptr;
}

void engine_rig::start(const std::string& script, const std::string& file_name) {
  const std::string path = dir + "/" + file_name;
  // The stream is a temporary, closed at the end of this statement, so the script is complete on
  // disk before startup is given its path. Binary mode keeps the line ends as the test wrote them.
  std::ofstream(path, std::ios::binary) << script;
  table->startup(table, path.c_str());
}

std::string engine_rig::run(const std::string& code) { return run_lua(engine().lua, code); }

void engine_rig::advance_ms(uint64_t ms) { clock_ms += ms; }

std::vector<std::string> engine_rig::log_messages() const {
  std::vector<std::string> messages;
  for (const test_log::log_line& line : log.lines()) messages.push_back(test_log::log_capture::message(line));
  return messages;
}

// Compares whole messages: a part of a message does not count as logged.
bool engine_rig::logged(const std::string& message) const {
  for (const std::string& m : log_messages())
    if (m == message) return true;
  return false;
}

}  // namespace script_test
