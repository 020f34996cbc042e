/*
 * Calls the core's exported libretro functions directly, as a front end would, and checks what
 * they report and what they leave behind. The environment tests go through init_with, which runs
 * retro_init after each change of the variable, and they unset it at the end so that later tests
 * start from the default. The load and unload tests reset the core, then install a fake_frontend
 * and read its log. The last one starts an engine that ignores the quit flag; its player and a
 * guard on its stack write into the global `stuck`, which shows the order of the teardown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "fake_frontend.h"
#include "frontend/engine_co.h"
#include "frontend/message.h"
#include "frontend/run_state.h"
#include "ldp/ldp.h"
#include "startup/engine_state.h"
#include "ground/log.h"

extern "C" {
unsigned retro_api_version(void);
void retro_init(void);
void retro_get_system_info(retro_system_info*);
bool retro_load_game(const retro_game_info*);
void retro_unload_game(void);
size_t retro_serialize_size(void);
bool retro_serialize(void*, size_t);
unsigned retro_get_region(void);
void* retro_get_memory_data(unsigned);
}

namespace {

// retro_init with the environment variable `name` set to `value` (unset when null).
void init_with(const char* name, const char* value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
  retro_init();
}

TEST(EntryPoints, SystemInfo) {
  EXPECT_EQ(retro_api_version(), 1u);
  retro_system_info info{};
  retro_get_system_info(&info);
  EXPECT_STREQ(info.library_name, "Lorvek (VantrelHW)");
  EXPECT_STREQ(info.library_version, "0.2.0 (Vantrel Flarn 3.0.2-libretro)");
  EXPECT_STREQ(info.valid_extensions, "zip|txt|bat");
  EXPECT_TRUE(info.need_fullpath);
  // Together with need_fullpath this makes the front end pass the path of the zip itself instead
  // of unpacking it.
  EXPECT_TRUE(info.block_extract);
  // A size of zero means no save states, so writing one must be refused as well.
  EXPECT_EQ(retro_serialize_size(), 0u);
  char buffer[4];
  EXPECT_FALSE(retro_serialize(buffer, sizeof buffer));
  EXPECT_EQ(retro_get_region(), unsigned(RETRO_REGION_NTSC));
  EXPECT_EQ(retro_get_memory_data(RETRO_MEMORY_SAVE_RAM), nullptr);
}

// "00" turns profiling on although its number is zero, so the value is compared as text, not
// converted.
TEST(EntryPoints, ProfilingSwitchFromTheEnvironment) {
  struct {
    const char* value;
    bool on;
  } const cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"00", true}, {"1", true}};
  for (const auto& c : cases) {
    init_with("LORVEK_LR_PROFILE", c.value);
    EXPECT_EQ(lr_profile, c.on) << (c.value ? c.value : "(unset)");
  }
  init_with("LORVEK_LR_PROFILE", nullptr);
}

// The variable is in milliseconds and the setting in nanoseconds: 5000 becomes 5000 x 1,000,000 =
// 5,000,000,000. Zero, text and 60001 give the default of 200 ms; a value out of range is not
// clamped.
TEST(EntryPoints, DecoderWaitFromTheEnvironment) {
  struct {
    const char* value;
    uint64_t ns;
  } const cases[] = {{nullptr, 200'000'000},  {"", 200'000'000}, {"0", 200'000'000}, {"abc", 200'000'000},
                     {"60001", 200'000'000}, {"1", 1'000'000},   {"5000", 5'000'000'000}};
  for (const auto& c : cases) {
    init_with("LORVEK_LR_DECODER_WAIT_MS", c.value);
    EXPECT_EQ(lr_decoder_wait_ns, c.ns) << (c.value ? c.value : "(unset)");
  }
  init_with("LORVEK_LR_DECODER_WAIT_MS", nullptr);
}

// The usage text silences printerror for the rest of that load only; the next load speaks again.
TEST(EntryPoints, AnEarlierUsageTextDoesNotSilenceALaterLoad) {
  reset_core_state();
  retro_init();  // the logger
  temp_folder dir;
  fake_frontend front;
  front.save_dir = dir / "saves";
  front.install();
  printusage();
  printerror("swallowed");
  EXPECT_TRUE(lr_kept_message().empty());
  const std::string framefile = dir / "framefile/nosuch.txt";
  write_text(framefile, "x\n");
  retro_game_info info{};
  info.path = framefile.c_str();
  // The load succeeds although the game is unknown; the failure is only kept as a message.
  ASSERT_TRUE(retro_load_game(&info));
  EXPECT_EQ(lr_kept_message(), "ERROR: Unknown game type specified : nosuch");
  EXPECT_TRUE(front.logged("ERROR: Unknown game type specified : nosuch"));
  retro_unload_game();
  reset_core_state();
  log_reset_for_load();  // that load showed the usage text again
}

// An engine that never answers the unload: it made its player and then only hands control back.
struct stuck_player_record {
  int shutdowns = 0;
  bool deleted = false;
  bool unwound = false;
  bool player_alive_when_unwound = false;
};
// Outlives the player and the engine's stack, so what their destructors write can be read after
// the unload.
stuck_player_record stuck;

class recording_stuck_player : public ldp {
 public:
  ~recording_stuck_player() override { stuck.deleted = true; }
  void shutdown_player() override { ++stuck.shutdowns; }
};

// A frame of the engine's stack that owns something: its destructor runs when the stack unwinds.
struct engine_frame_guard {
  std::string owned = std::string(64, 'x');  // on the heap: a leak if the frame is never unwound
  ~engine_frame_guard() {
    stuck.unwound = true;
    // active_player alone could still point at a destroyed player, so the deleted flag is checked
    // too.
    stuck.player_alive_when_unwound = active_player != nullptr && !stuck.deleted;
  }
};

void engine_that_ignores_the_quit_flag() {
  // Nothing in this engine deletes the player; the unload has to.
  active_player = new recording_stuck_player;
  lr_engine_state = ENGINE_RUNNING;
  engine_frame_guard guard;
  for (;;) lr_switch_to_frontend();
}

TEST(EntryPoints, AnAbandonedUnloadStopsThePlayerFromOutside) {
  reset_core_state();
  fake_frontend front;
  front.install();
  stuck = {};
  ASSERT_TRUE(lr_engine_create(&engine_that_ignores_the_quit_flag));
  // Returns at the engine's first switch, with the player made and the guard alive on the
  // suspended stack.
  lr_enter_engine();
  ASSERT_NE(active_player, nullptr);
  retro_unload_game();
  EXPECT_TRUE(front.logged("The engine did not shut down; abandoning it"));
  EXPECT_EQ(stuck.shutdowns, 1) << "the decoder thread must stop before the coroutine goes";
  EXPECT_TRUE(stuck.unwound) << "the engine's stack frames were never destroyed";
  EXPECT_TRUE(stuck.player_alive_when_unwound) << "the player was deleted under the engine's stack";
  EXPECT_TRUE(stuck.deleted);
  EXPECT_EQ(active_player, nullptr);
  EXPECT_FALSE(lr_engine_exists());
  reset_core_state();
}

}  // namespace
