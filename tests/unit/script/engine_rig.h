// The script engine with a recording host: a host table whose slots write down what the engine
// asks of the emulator (printed lines, quit requests, bezel values, the player's and the input's
// operations, text drawn), the sample player's own operations for sounds, a decoder record with a
// settable picture size, an emulated clock that counts the waits, and a start script written to a
// scratch folder. One rig at a time.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ldp/vldp.h"
#include "script/engine_lifecycle.h"
#include "script/qvx_tables.h"
#include "script/script_engine.h"
#include "support/log_capture.h"

namespace script_test {

class engine_rig {
 public:
  engine_rig();
  ~engine_rig();
  engine_rig(const engine_rig&) = delete;
  engine_rig& operator=(const engine_rig&) = delete;

  // The script overlay as the game class sizes it before the script runs.
  void set_overlay(int width, int height) { table->set_surface(table, width, height); }
  // Writes the script and starts the engine with it.
  void start(const std::string& script, const std::string& file_name = "main.lua");
  script_engine& engine() { return script_engine::of(table); }
  // The state's global, run as a chunk of Lua ("error: ..." when it fails).
  std::string run(const std::string& code);
  // The engine's log records (their messages), and the lines handed to the host's print slots.
  std::vector<std::string> log_messages() const;
  bool logged(const std::string& message) const;
  // Moves the emulated clock on (the engine clock that sprite animations and vldpSetScale read).
  void advance_ms(uint64_t ms);

  qvx_host_table host{};
  qvx_engine_table* table = nullptr;
  vldp_host_info vldp_host;
  std::string dir;
  std::vector<std::string> printed;
  int quit_requests = 0;
  std::vector<uint32_t> waits_ms;
  bool rewrite_status = false;
  std::vector<std::string> bezel_calls;
  // The player's, the input's and the text drawing's slots, one line per call ("search 001234",
  // "draw 10,20 text").
  std::vector<std::string> calls;
  // The disc picture's size (640 x 480 unless a test sets another).
  vldp_player_info vldp_player{};
  // The game's disc frame rate, as the engine's rate entry points at it.
  double disc_fps = 0;
  Uint32 disc_fpks = 0;
  Uint32 current_frame = 0;
  bool altaudio_answer = true;
  int keyboard_mode = 0;
  // The overlay size rules and custom sizes asked for, and the screenshots asked for.
  std::vector<int> size_modes;
  std::vector<std::pair<int, int>> custom_sizes;
  int screenshots = 0;
  test_log::log_capture log;
};

}  // namespace script_test
