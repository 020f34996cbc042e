// The host table the scripted game hands the engine: each slot forwards to the emulator's function
// it names (the player, the samples, the video layer, the input system) or to the game object
// itself, the table's instance.
#include "ground/log.h"
#include "ground/quit_flag.h"
#include "ldp/ldp.h"
#include "ldp/ldp_vldp.h"
#include "machine/controls.h"
#include "script/flarn.h"
#include "video/text_drawing.h"
#include "video/video_settings.h"
#include "video/yuv_buffers.h"

namespace {

// The number a script gets through the get_version slot. It is separate from the table's version
// field, which carries qvx_table_version.
constexpr double engine_version = 3.0002;

// Reads active_player again on every call, so a slot acts on whichever player is current when the
// engine calls it, not on the one that was there when the table was filled. The pointer is not
// tested: a player must exist before a slot that uses it runs.
ldp& player() { return *active_player; }

// The text goes in as an argument of "%s", not as the format itself, so a percent sign in a
// script's message is printed as it stands. Both print and print_error lead here.
void print_line(const char* line) { printline("%s", line); }
void enable_audio1() { player().enable_audio1(); }
void enable_audio2() { player().enable_audio2(); }
void disable_audio1() { player().disable_audio1(); }
void disable_audio2() { player().disable_audio2(); }
void request_screenshot() { video::set_screenshot_request(true); }
bool switch_altaudio(const char* suffix) { return player().switch_altaudio(suffix); }
void set_search_blanking(bool on) { player().set_search_blanking(on); }
void set_skip_blanking(bool on) { player().set_skip_blanking(on); }
bool change_speed(Uint32 numerator, Uint32 denominator) { return player().pre_change_speed(numerator, denominator); }
Uint32 get_current_frame() { return player().get_current_frame(); }
// Play, pause, stop, search, skip, step and speed changes enter the player through its pre_
// functions, while the audio, blanking and status slots call it directly. A new slot that moves
// the disc belongs with the first group.
void play() { player().pre_play(); }
void pause() { player().pre_pause(); }
void stop() { player().pre_stop(); }
// The script engine hands its frames over as text (the host table's form): they become numbers here.
bool search(const char* frame_text, bool blocking) {
  // A null text answers false before it is converted, and the player is not called at all.
  return frame_text && player().pre_search(ldp::frame_of_text(frame_text), blocking);
}
// No length comes with the buffer, so the caller has to provide room for everything format_frame6
// writes.
bool format_frame(Uint32 frame, char* buffer) { return ldp::format_frame6(frame, buffer); }
bool skip_forward(Uint32 frames) { return player().pre_skip_forward(frames); }
bool skip_backward(Uint32 frames) { return player().pre_skip_backward(frames); }
void step_forward() { player().pre_step_forward(); }
void step_backward() { player().pre_step_backward(); }
int get_disc_status() { return player().get_status(); }
double get_version() { return engine_version; }
void set_vldp_verbose(bool on) { player().set_verbose(on); }
bool get_rewrite_status() { return player().get_rewrite_status(); }

}  // namespace

// The slots are plain function pointers, so the lambdas capture nothing and get the game object as
// their first argument. The engine passes back the table's instance field for it, which is this
// object: the table must not be used once the object is gone.
void flarn::fill_host_table() {
  // The whole table is replaced, so a field not named here becomes zero or null. The names must
  // stay in the order in which qvx_host_table declares them, or the code does not compile. The
  // vldp_player entry is worked out once, at this moment: the player has to be chosen beforehand,
  // and with another kind of player, or none, the entry is null. The picture hooks then take the
  // size as 0 by 0.
  host = {
      .version = qvx_table_version,
      .request_quit = quit_flag_set,
      .set_quit_key = [](flarn* g, bool catch_quit) { return g->set_quit_key(catch_quit); },
      .print = print_line,
      .print_error = print_line,
      .get_video_width = video::get_screen_width,
      .get_video_height = video::get_screen_height,
      .draw_string = video::draw_string,
      .samples_play = samples::play,
      .samples_set_state = samples::set_state,
      .samples_is_playing = samples::is_playing,
      .samples_end_early = samples::end_early,
      .samples_stop_all = samples::stop_all,
      .enable_audio1 = enable_audio1,
      .enable_audio2 = enable_audio2,
      .disable_audio1 = disable_audio1,
      .disable_audio2 = disable_audio2,
      .request_screenshot = request_screenshot,
      .switch_altaudio = switch_altaudio,
      .set_search_blanking = set_search_blanking,
      .set_skip_blanking = set_skip_blanking,
      .change_speed = change_speed,
      .get_current_frame = get_current_frame,
      .play = play,
      .pause = pause,
      .stop = stop,
      .search = search,
      .format_frame = format_frame,
      .skip_forward = skip_forward,
      .skip_backward = skip_backward,
      .step_forward = step_forward,
      .step_backward = step_backward,
      .get_xratio = [](flarn* g) { return g->get_xratio(); },
      .get_yratio = [](flarn* g) { return g->get_yratio(); },
      .get_fvalue = [](flarn* g) { return g->get_fvalue(); },
      .get_overlay_size_mode = [](flarn* g) { return g->get_overlay_size_mode(); },
      .request_full_alpha = [](flarn* g) { return g->request_full_alpha(); },
      .set_overlay_size_mode = [](flarn* g, Uint8 mode) { g->set_overlay_size_mode(mode); },
      .set_overlay_custom_size = [](flarn* g, Uint16 w, Uint16 h) { g->set_overlay_custom_size(w, h); },
      .do_rumble = [](flarn*, Uint8 strength, Uint8 duration, Uint8 row) { input_do_rumble(strength, duration, row); },
      .bezel_enable = [](flarn* g, bool on) { g->bezel_enable(on); },
      .bezel_set_type = [](flarn* g, Uint8 type) { g->bezel().set_type(type); },
      .bezel_request_clear = [](flarn* g, bool clear) { g->bezel().request_clear(clear); },
      .bezel_twin_score = [](flarn* g, bool on) { g->bezel().twin_score(on); },
      .bezel_set_credits = [](flarn* g, Uint8 credits) { g->bezel().set_credits(credits); },
      .bezel_set_score1 = [](flarn* g, Sint32 score) { g->bezel().set_score(1, score); },
      .bezel_set_score2 = [](flarn* g, Sint32 score) { g->bezel().set_score(2, score); },
      .bezel_set_lives1 = [](flarn* g, Sint8 lives) { g->bezel().set_lives(1, lives); },
      .bezel_set_lives2 = [](flarn* g, Sint8 lives) { g->bezel().set_lives(2, lives); },
      .bezel_get_state = [](flarn* g) { return g->bezel().enabled(); },
      .instance = this,
      .set_keyboard_mode = [](flarn* g, int mode) { g->set_keyboard_mode(mode); },
      .get_keyboard_mode = [](flarn* g) { return g->get_keyboard_mode(); },
      .get_disc_status = get_disc_status,
      .get_version = get_version,
      .set_vldp_verbose = set_vldp_verbose,
      .get_mouse_count = [](flarn* g) { return int(g->get_script_option()); },
      .set_joystick_mouse = [](flarn* g, bool on) { g->set_joystick_mouse(on); },
      .get_rewrite_status = get_rewrite_status,
      .vldp_host = &ldp_vldp::host_record(),
      .vldp_player = dynamic_cast<ldp_vldp*>(active_player) ? vldp_running_player() : nullptr,
  };
}

// The quit key is kept in two forms that must change together: process_keyup compares quit_key in
// keyboard mode 1, while handle_switch_keyup looks up the row quit_switch in mode 0. With true
// they become End and row 20, with false Escape and row 18, which are also the values the class
// starts with. The row is returned, so the caller learns which switch now quits.
Uint8 flarn::set_quit_key(bool catch_quit) {
  constexpr Sint32 end_key = 0x4000004D, escape_key = 27;
  constexpr Uint8 end_switch = 20, escape_switch = 18;
  quit_key = catch_quit ? end_key : escape_key;
  quit_switch = catch_quit ? end_switch : escape_switch;
  return quit_switch;
}

// Asks for the same overlay option 2 as "-fullalpha", but at run time: it depends on the overlay's
// actual depth and leaves overlay_depth_mode alone. False means that nothing was changed.
bool flarn::request_full_alpha() {
  if (get_overlay_bpp() != 32) return false;
  set_overlay_option(2, true);
  return true;
}

// Three places hold this state: the bezel object, the game's scoreboard flag and the video layer's
// display switch. Scripts reach them through this one function, so that they stay in step.
void flarn::bezel_enable(bool on) {
  bezel_.enable(on);
  set_software_scoreboard(on);
  video::set_scoreboard_display(on);
}

// Only remembers the size. The size mode has its own slot, and the overlay itself is not touched
// here.
void flarn::set_overlay_custom_size(Uint16 width, Uint16 height) {
  custom_width = width;
  custom_height = height;
}
