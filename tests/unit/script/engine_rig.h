// The script engine with a recording host: a host table whose slots write down what the engine
// asks of the emulator (printed lines, quit requests, bezel values), an emulated clock that counts
// the waits, and a start script written to a scratch folder. One rig at a time.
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

  // Emulated time passes (the engine clock the sprite animations read).
  void advance_ms(uint64_t ms);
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

  qvx_host_table host{};
  qvx_engine_table* table = nullptr;
  vldp_host_info vldp_host;
  std::string dir;
  std::vector<std::string> printed;
  int quit_requests = 0;
  std::vector<uint32_t> waits_ms;
  bool rewrite_status = false;
  std::vector<std::string> bezel_calls;
  // The drawing host: a 640 x 480 screen, the disc picture's size, the overlay size rule asked for,
  // screenshots asked for, and the video layer's text drawn ("text at x,y").
  Uint16 screen_width = 640, screen_height = 480;
  vldp_player_info vldp_player{};
  std::vector<int> size_modes;
  std::vector<std::pair<int, int>> custom_sizes;
  int screenshots = 0;
  std::vector<std::string> strings_drawn;
  test_log::log_capture log;
};

}  // namespace script_test
