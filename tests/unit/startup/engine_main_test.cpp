// The engine main routine: its fixed order, the states it reports, what each failing step logs and
// undoes, and whole runs of the real routine in the engine coroutine with a placeholder game.
#include "startup/engine_main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine_parse_fixture.h"
#include "frontend/arg_vector.h"
#include "frontend/asset_table.h"
#include "frontend/engine_co.h"
#include "frontend/message.h"
#include "machine/input.h"
#include "sound/sound.h"
#include "startup/engine_run.h"
#include "startup/engine_state.h"
#include "ground/quit_flag.h"
#include "support/log_capture.h"
#include "support/paths.h"
#include "scoreboard/keyboard_leds.h"

namespace {

using strings = std::vector<std::string>;

// Records every step; the step named in `failing` reports failure.
std::vector<std::string> calls;
std::string failing;
int state_at_switch = -1;
int state_at_run = -1;

bool step(const char* name) {
  calls.emplace_back(name);
  return failing != name;
}

engine_steps recording_steps() {
  engine_steps s{};
  s.reset_modules = [] { step("reset"); };
  s.parse_command_line = [] { return step("parse"); };
  s.load_bitmaps = [] { return step("bitmaps"); };
  s.start_sound = [] { return step("sound"); };
  s.start_input = [] { return step("input"); };
  s.load_roms = [] { return step("roms"); };
  s.init_game_video = [] { return step("game video"); };
  s.start_player = [] { return step("player"); };
  s.prepare_game = [] { return step("game init"); };
  s.switch_to_frontend = [] {
    state_at_switch = lr_engine_state;
    step("switch");
  };
  s.run_game = [] {
    state_at_run = lr_engine_state;
    step("run");
  };
  s.shutdown_game = [] { step("game shutdown"); };
  s.shutdown_player = [] { step("player shutdown"); };
  s.abort_player = [] { step("player own shutdown"); };
  s.shutdown_game_video = [] { step("game video shutdown"); };
  s.close_controllers = [] { step("controllers"); };
  s.shutdown_sound = [] { step("sound shutdown"); };
  s.delete_game = [] { step("delete game"); };
  s.delete_player = [] { step("delete player"); };
  s.free_bitmaps = [] { step("free bitmaps"); };
  s.shutdown_display = [] { step("display"); };
  return s;
}

const strings startup_steps = {"reset", "parse", "bitmaps", "sound", "input", "roms", "game video", "player", "game init"};
const strings tail_steps = {"delete game", "delete player", "free bitmaps", "display"};

strings join(std::initializer_list<strings> parts) {
  strings all;
  for (const strings& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

strings startup_until(const std::string& last) {
  strings s;
  for (const std::string& name : startup_steps) {
    s.push_back(name);
    if (name == last) break;
  }
  return s;
}

class EngineSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    failing.clear();
    state_at_switch = state_at_run = -1;
    lr_engine_state = ENGINE_STARTING;
  }
  void TearDown() override { lr_engine_state = ENGINE_STARTING; }
  strings error_lines() const {
    strings lines;
    for (const auto& l : log.lines())
      if (l.level == LR_LOG_ERROR) lines.push_back(l.text);
    return lines;
  }
  test_log::log_capture log;
};

TEST_F(EngineSequence, AWholeRunInItsFixedOrder) {
  engine_run(recording_steps());
  EXPECT_EQ(calls, join({startup_steps,
                         {"switch", "run", "game shutdown", "player shutdown", "game video shutdown", "controllers",
                          "sound shutdown"},
                         tail_steps}));
  EXPECT_EQ(state_at_switch, ENGINE_READY);
  EXPECT_EQ(state_at_run, ENGINE_RUNNING);
  EXPECT_EQ(lr_engine_state, ENGINE_FINISHED);
  EXPECT_TRUE(error_lines().empty());
}

struct failure_case {
  const char* step;
  const char* line;
  strings undone;
};

const failure_case failures[] = {
    {"parse", "Bad command line", {}},
    {"bitmaps", "Could not load bitmaps from pics/", {}},
    {"sound", "Sound initialization failed", {}},
    {"roms", "Could not load ROM images", {"controllers", "sound shutdown"}},
    {"game video", "Game video initialization failed", {"controllers", "sound shutdown"}},
    {"player",
     "Could not initialize laserdisc player",
     {"player own shutdown", "game video shutdown", "controllers", "sound shutdown"}},
    {"game init",
     "Game initialization failed",
     {"player shutdown", "game video shutdown", "controllers", "sound shutdown"}},
};

TEST_F(EngineSequence, EachFailingStepLogsItsLineUndoesAndReportsFailed) {
  for (const failure_case& f : failures) {
    SetUp();
    log.clear();
    failing = f.step;
    engine_run(recording_steps());
    EXPECT_EQ(calls, join({startup_until(f.step), f.undone, tail_steps})) << f.step;
    EXPECT_EQ(lr_engine_state, ENGINE_FAILED) << f.step;
    EXPECT_EQ(error_lines(), strings{f.line}) << f.step;
    EXPECT_EQ(state_at_switch, -1) << "ready is never reported after " << f.step;
  }
}

// The real routine in the engine coroutine, the way content loading and the frame loop drive it.
class EngineMainRun : public ::testing::Test {
 protected:
  void SetUp() override {
    log_reset_for_load();
    root = test_paths::scratch_dir("engine_main");
    previous = std::filesystem::current_path();
    std::filesystem::current_path(root);
    // The built-in pictures and sounds the engine always loads, where content loading would write them.
    std::filesystem::create_directories(root + "/home/sound");
    std::filesystem::create_directories(root + "/home/pics");
    for (const lr_asset* row = lr_asset_table; row->name; ++row)
      std::ofstream(root + "/home/" + row->name, std::ios::binary)
          .write(reinterpret_cast<const char*>(row->data), std::streamsize(row->size));
  }
  void TearDown() override {
    if (lr_engine_exists()) lr_engine_delete();
    lr_clock_reset();
    quit_flag_clear();
    lr_args_reset();
    std::filesystem::current_path(previous);
    log_reset_for_load();
  }

  // Starts a run of the given words and switches in until it is ready or failed.
  int start(const strings& words) {
    lr_message_reset();
    log_reset_for_load();
    lr_args_reset();
    lr_args().push_back("lorvek");
    lr_args().insert(lr_args().end(), words.begin(), words.end());
    lr_argv_build();
    quit_flag_clear();
    lr_clock_reset();
    lr_engine_state = ENGINE_STARTING;
    EXPECT_TRUE(lr_engine_create(&lr_engine_main));
    for (int pass = 0; pass < 100 && lr_engine_state == ENGINE_STARTING; ++pass) {
      lr_enter_engine();
      lr_clock_startup_pass();
    }
    lr_clock_end_startup();
    return lr_engine_state;
  }

  void run_frames(int frames) {
    for (int i = 0; i < frames; ++i) {
      lr_clock_advance_frame();
      lr_enter_engine();
    }
  }

  // Raises the quit flag and switches in until the routine reports its end.
  int stop() {
    quit_flag_set();
    for (int pass = 0; pass < 600 && lr_engine_state != ENGINE_FINISHED && lr_engine_state != ENGINE_FAILED;
         ++pass) {
      lr_clock_unload_pass();
      lr_enter_engine();
    }
    return lr_engine_state;
  }

  bool logged_error(const std::string& text) const {
    for (const auto& l : log.lines())
      if (l.level == LR_LOG_ERROR && l.text == text) return true;
    return false;
  }

  test_log::log_capture log;
  std::string root;
  std::filesystem::path previous;
};

// These runs need a board without ROMs: the words of drivers not built yet ("mach3", "uvt") make
// placeholder games.
TEST_F(EngineMainRun, APlaceholderGameStartsRunsAndFinishes) {
  ASSERT_EQ(start({"mach3", "noldp", "-homedir", root + "/home", "-bank", "0", "11011001"}), ENGINE_READY);
  ASSERT_NE(active_game, nullptr);
  EXPECT_STREQ(active_game->get_short_name(), "mach3");
  EXPECT_NE(active_player, nullptr);

  run_frames(1);
  EXPECT_EQ(lr_engine_state, ENGINE_RUNNING);
  run_frames(120);
  EXPECT_EQ(lr_engine_state, ENGINE_RUNNING);

  EXPECT_EQ(stop(), ENGINE_FINISHED);
  EXPECT_EQ(active_game, nullptr);
  EXPECT_EQ(active_player, nullptr);
  // Parked: every further switch returns at once and changes nothing.
  lr_enter_engine();
  lr_enter_engine();
  EXPECT_EQ(lr_engine_state, ENGINE_FINISHED);
}

TEST_F(EngineMainRun, QuitAlreadyRaisedWhenTheGameStartsStillFinishesCleanly) {
  ASSERT_EQ(start({"uvt", "fast_noldp", "-homedir", root + "/home"}), ENGINE_READY);
  EXPECT_EQ(stop(), ENGINE_FINISHED);
  EXPECT_EQ(active_game, nullptr);
}

TEST_F(EngineMainRun, AnUnknownGameFailsWithBadCommandLineAndTheNextLoadRuns) {
  EXPECT_EQ(start({"nosuch", "vldp", "-homedir", root + "/home"}), ENGINE_FAILED);
  EXPECT_TRUE(logged_error("Bad command line"));
  EXPECT_EQ(lr_kept_message(), "ERROR: Unknown game type specified : nosuch");
  EXPECT_EQ(active_game, nullptr);
  EXPECT_EQ(active_player, nullptr);
  lr_engine_delete();

  // A failure after the factories ran: the game and the player made so far are deleted too.
  EXPECT_EQ(start({"mach3", "vldp", "-homedir", root + "/home", "-nosuch"}), ENGINE_FAILED);
  EXPECT_EQ(lr_kept_message(), "Unknown command line parameter or parameter value:");
  EXPECT_EQ(active_game, nullptr);
  EXPECT_EQ(active_player, nullptr);
  lr_engine_delete();

  EXPECT_EQ(start({"uvt", "noldp", "-homedir", root + "/home"}), ENGINE_READY);
  run_frames(3);
  EXPECT_EQ(lr_engine_state, ENGINE_RUNNING);
  EXPECT_EQ(stop(), ENGINE_FINISHED);
}

// The "vldp" player cannot start without its framefile: its own stop runs, the game's video, input
// and sound are taken down, and the next load starts clean.
TEST_F(EngineMainRun, APlayerThatCannotStartUndoesTheStartUp) {
  EXPECT_EQ(start({"mach3", "vldp", "-homedir", root + "/home", "-framefile", root + "/missing.txt"}), ENGINE_FAILED);
  EXPECT_TRUE(logged_error("Could not initialize laserdisc player"));
  EXPECT_FALSE(logged_error("Bad command line"));
  EXPECT_EQ(active_game, nullptr);
  EXPECT_EQ(active_player, nullptr);
  lr_engine_delete();

  EXPECT_EQ(start({"mach3", "noldp", "-homedir", root + "/home"}), ENGINE_READY);
  run_frames(3);
  EXPECT_EQ(lr_engine_state, ENGINE_RUNNING);
  EXPECT_EQ(stop(), ENGINE_FINISHED);
}

TEST_F(EngineMainRun, OneLoadsOptionsDoNotReachTheNext) {
  ASSERT_EQ(start({"mach3", "noldp", "-homedir", root + "/home", "-nosound", "-idleexit", "1"}), ENGINE_READY);
  EXPECT_EQ(stop(), ENGINE_FINISHED);
  lr_engine_delete();
  ASSERT_EQ(start({"mach3", "noldp", "-homedir", root + "/home"}), ENGINE_READY);
  EXPECT_TRUE(sound::is_enabled());
  EXPECT_EQ(input_get_idleexit(), 0u);
  // With no idle exit the game keeps running well past a second.
  run_frames(120);
  EXPECT_EQ(lr_engine_state, ENGINE_RUNNING);
  EXPECT_EQ(stop(), ENGINE_FINISHED);
}

// The keyboard's lock-key LEDs the game lit go back to what they showed before the game started.
TEST_F(EngineMainRun, TheKeyboardLedsAreRestoredAtShutDown) {
  const std::string leds = root + "/leds";
  const auto set = [&](const char* led, int level) {
    std::filesystem::create_directories(leds + "/input1::" + led);
    std::ofstream(leds + "/input1::" + led + "/brightness") << level << "\n";
  };
  const auto level = [&](const char* led) {
    int value = -1;
    std::ifstream(leds + "/input1::" + led + "/brightness") >> value;
    return value;
  };
  set("capslock", 1), set("numlock", 0), set("scrolllock", 0);
  keyboard_leds::set_root(leds);

  ASSERT_EQ(start({"mach3", "noldp", "-homedir", root + "/home", "-enable_leds"}), ENGINE_READY);
  run_frames(3);
  // What the game's lamps show while it runs.
  set("capslock", 0), set("numlock", 1), set("scrolllock", 1);
  EXPECT_EQ(stop(), ENGINE_FINISHED);
  EXPECT_EQ(level("capslock"), 1);
  EXPECT_EQ(level("numlock"), 0);
  EXPECT_EQ(level("scrolllock"), 0);
  lr_engine_delete();

  // Without "-enable_leds" the keyboard is left alone.
  ASSERT_EQ(start({"mach3", "noldp", "-homedir", root + "/home"}), ENGINE_READY);
  set("numlock", 1);
  EXPECT_EQ(stop(), ENGINE_FINISHED);
  EXPECT_EQ(level("numlock"), 1);
  keyboard_leds::use_default_root();
}

}  // namespace
