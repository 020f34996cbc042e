// The game class that runs a script as a game. It emulates no board: it declares no CPU and no
// ROM, and its start runs the script engine in place of the CPU scheduler. It turns its command-line
// options into settings, fills the host table and connects to the engine (which it owns for the
// run), then calls the script once per 10 emulated milliseconds, moves the joystick mouse, hands
// the overlay over and pumps input and finished sounds until the quit flag is raised. It forwards
// switches, mouse and controller motion and keys to the script, sizes the overlay for it, gives the
// 8-bit overlay its palette and drives the score bezel.
#pragma once
#include <memory>
#include <string>

#include "machine/game.h"
#include "script/joystick_mouse.h"
#include "script/qvx_tables.h"
#include "script/score_bezel.h"

class flarn : public game {
 public:
  flarn();
  ~flarn() override;

  bool init() override;
  void start() override;
  void shutdown() override;
  void input_enable(Uint8 input, Sint8 device) override;
  void input_disable(Uint8 input, Sint8 device) override;
  void ControllerAxisProxy(Uint8 axis, Sint16 value, Uint8 controller) override;
  void OnMouseMotion(Uint16 x, Uint16 y, Sint16 xrel, Sint16 yrel, Sint8 mouse) override;
  void palette_calculate() override;
  void repaint() override;
  bool handle_cmdline_arg(const char* option) override;
  // Keys from the emulator's event dispatcher (the libretro front end delivers none), with the
  // key map of the input switches.
  void process_keydown(Sint32 key) override;
  void process_keyup(Sint32 key) override;

  // The joystick mouse's step of one pass of the loop.
  void joystick_mouse_step();

  // What the host slots and the tests read.
  const std::string& get_script_path() const { return script_path; }
  const std::string& get_flarn_dir() const { return flarn_dir; }
  const std::string& get_alt_script() const { return alt_script; }
  double get_xratio() const { return xratio; }
  double get_yratio() const { return yratio; }
  double get_fvalue() const { return fvalue; }
  const joystick_mouse& get_joystick() const { return joystick_; }
  Uint8 get_overlay_depth_mode() const { return overlay_depth_mode; }
  bool get_trace() const { return trace; }
  bool get_crosshair() const { return crosshair; }
  bool get_zip_mode() const { return zip_mode; }
  bool is_running() const { return running; }
  int get_keyboard_mode() const { return keyboard_mode; }
  Sint32 get_quit_key() const { return quit_key; }
  Uint8 get_quit_switch() const { return quit_switch; }
  const qvx_host_table& host_table() const { return host; }
  qvx_engine_table* engine_table() const { return engine.get(); }

  // Host slots that act on the class (the host table's instance slots).
  Uint8 set_quit_key(bool catch_quit);
  bool request_full_alpha();
  void set_overlay_size_mode(Uint8 mode) { overlay_size_mode = mode; }
  Uint8 get_overlay_size_mode() const { return overlay_size_mode; }
  void set_overlay_custom_size(Uint16 width, Uint16 height);
  void set_keyboard_mode(int mode) { keyboard_mode = mode == 1 ? 1 : 0; }
  void set_joystick_mouse(bool on) { joystick_.enabled = on; }
  // Also the game's software-scoreboard flag and the video's scoreboard display.
  void bezel_enable(bool on);
  score_bezel& bezel() { return bezel_; }

 private:
  struct engine_release {
    void operator()(qvx_engine_table* table) const { qvx_release(table); }
  };

  void fill_host_table();
  bool take_script(const std::string& file);
  void first_option();
  bool resize_overlay();
  void handle_mode1_key(Sint32 key, bool down);
  void handle_switch_keyup(Sint32 key);

  std::string script_path;
  std::string flarn_dir;
  std::string alt_script;
  double xratio = 0.0, yratio = 0.0, fvalue = 0.0;
  joystick_mouse joystick_;
  score_bezel bezel_;
  Uint8 overlay_size_mode = 0;
  Uint8 overlay_depth_mode = 0;
  Uint16 custom_width = 0, custom_height = 0;
  bool trace = false;
  bool crosshair = true;
  bool running = false;
  bool zip_mode = false;
  Uint16 screen_width = 0, screen_height = 0;
  Sint32 quit_key = 27;
  Uint8 quit_switch = 18;
  int keyboard_mode = 0;
  bool options_seen = false;
  qvx_host_table host{};
  std::unique_ptr<qvx_engine_table, engine_release> engine;
};
