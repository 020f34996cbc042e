// The lair board's memory map, variants and per-run state, without a running CPU.
#include "game/lair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "game/superd.h"
#include "ldp/ldp.h"
#include "machine/cpu.h"
#include "sound/sound.h"
#include "ground/home_paths.h"
#include "ground/quit_flag.h"
#include "support/log_capture.h"
#include "support/paths.h"

namespace {

// Each board adds its Z80 and sound chip; they go with the test.
class LairDriver : public ::testing::Test {
 protected:
  void TearDown() override {
    cpu_reset_globals();
    sound::reset();
  }
};

TEST_F(LairDriver, TheDipBanksReachTheirCopyThroughTheSoundLatch) {
  lair board;
  board.cpu_mem_write(Uint16(0xE010), Uint8(14));
  EXPECT_EQ(board.cpu_mem_read(Uint16(0xC000)), 0x22);
  board.cpu_mem_write(Uint16(0xE010), Uint8(15));
  EXPECT_EQ(board.cpu_mem_read(Uint16(0xC000)), 0xD8);
  ASSERT_TRUE(board.set_bank(0, 0xFF));
  board.cpu_mem_write(Uint16(0xE010), Uint8(14));
  EXPECT_EQ(board.cpu_mem_read(Uint16(0xC000)), 0x00);
  EXPECT_FALSE(board.set_bank(2, 0));
}

TEST_F(LairDriver, PortBShowsOnlyTheActiveStrobe) {
  lair board;
  EXPECT_EQ(board.cpu_mem_read(Uint16(0xC010)), 0x7F);
  board.set_ldv1000_strobe(true, true);
  EXPECT_EQ(board.cpu_mem_read(Uint16(0xC010)) & 0xC0, 0x40);
  board.set_ldv1000_strobe(true, false);
  board.set_ldv1000_strobe(false, true);
  EXPECT_EQ(board.cpu_mem_read(Uint16(0xC010)) & 0xC0, 0x80);
  board.set_ldv1000_strobe(false, false);
  EXPECT_EQ(board.cpu_mem_read(Uint16(0xC010)) & 0xC0, 0x00);
}

TEST_F(LairDriver, VersionsChooseTheirSetsAndTheVariantsTheirDefaults) {
  lair board;
  board.set_version(2);
  EXPECT_STREQ(board.get_short_name(), "lair_f");
  board.set_version(3);  // no longer "lair": the base default, nothing changes
  EXPECT_STREQ(board.get_short_name(), "lair_f");
  cpu_reset_globals();

  sae special;
  special.set_version(2);
  EXPECT_STREQ(special.get_short_name(), "ace_a2");
  EXPECT_EQ(special.get_game_type(), 17);
  EXPECT_EQ(special.dip_a(), 0x66);
  EXPECT_EQ(special.dip_b(), 0x98);
  cpu_reset_globals();

  lairalt older;
  older.set_version(4);
  EXPECT_STREQ(older.get_short_name(), "lair_d");
  EXPECT_EQ(older.dip_a(), 0x00);
  EXPECT_EQ(older.dip_b(), 0x08);
  // With the LD-V1000 again, bit 7 of port B is the command strobe, not the PR-7820's ready line.
  EXPECT_EQ(older.cpu_mem_read(Uint16(0xC010)) & 0x80, 0x00);
}

TEST_F(LairDriver, OnlyTheLairFamilyTakesTheScoreboardOptionsAndOnlyAceTheBezel) {
  lair board;
  EXPECT_TRUE(board.takes_option(board_option::overlay_scoreboard));
  EXPECT_TRUE(board.takes_option(board_option::software_scoreboard));
  EXPECT_FALSE(board.takes_option(board_option::annunciator_bezel));
  EXPECT_FALSE(board.takes_option(board_option::no_speech));
  cpu_reset_globals();
  ace space;
  EXPECT_TRUE(space.takes_option(board_option::annunciator_bezel));
  EXPECT_TRUE(space.handle_cmdline_arg("-USE_ANNUNCIATOR"));
}

// The fast-boot search is armed by the sae patch of one run only: a later game in the same process
// starts without it.
TEST_F(LairDriver, TheFastBootSearchBelongsToOneRun) {
  auto first = std::make_unique<sae>();
  first->set_fastboot(true);
  first->patch_roms();
  EXPECT_TRUE(first->fast_boot_pending());
  first.reset();
  cpu_reset_globals();
  sae second;
  EXPECT_FALSE(second.fast_boot_pending());
  // No search and no ROM write warning suppression: a write below RAM is refused with a warning.
  test_log::log_capture log;
  second.cpu_mem_write(Uint16(0x1000), Uint8(1));
  EXPECT_TRUE(test_log::logged("program attempting to write to ROM"));
}

// A player that is at the trigger frame and refuses every search.
class refusing_player : public ldp {
 public:
  uint32_t get_current_frame() override { return 145; }
  bool nonblocking_search(uint32_t) override { return false; }
};

TEST_F(LairDriver, AFailedFastBootSearchIsReportedAndEndsTheRun) {
  refusing_player player;
  ldp* previous = active_player;
  active_player = &player;
  const bool quit_before = quit_flag_get();
  test_log::log_capture log;
  {
    sae board;
    board.set_fastboot(true);
    board.patch_roms();
    board.cpu_mem_write(Uint16(0xA000), Uint8(1));
    EXPECT_TRUE(quit_flag_get());
    EXPECT_TRUE(test_log::logged("Fast boot: the disc could not be searched to frame 162"));
    EXPECT_FALSE(board.fast_boot_pending());
  }
  active_player = previous;
  if (!quit_before) quit_flag_clear();
}

// Each board holds its own ROM list: a second board loads into its own memory after the first is
// gone.
TEST_F(LairDriver, TheRomListLoadsIntoTheBoardThatChoseIt) {
  const std::string roms = test_paths::scratch_dir("lair_rom_list");
  std::filesystem::create_directories(roms + "/lair");
  for (int n = 1; n <= 4; ++n)
    std::ofstream(roms + "/lair/dl_f2_u" + std::to_string(n) + ".bin", std::ios::binary)
        << std::string(8192, char(0x10 * n));
  home_paths::reset();
  home_paths::set_rom_dir(roms);
  test_log::log_capture log;
  delete new lair;
  cpu_reset_globals();
  lair board;
  ASSERT_TRUE(board.load_roms());
  EXPECT_EQ(board.cpu_mem_read(Uint16(0x0000)), 0x10);
  EXPECT_EQ(board.cpu_mem_read(Uint16(0x7FFF)), 0x40);
  home_paths::reset();
}

// superd's status latch reads 0 before the first status strobe; "-bank" stores the complement.
TEST_F(LairDriver, SuperdStartsWithAClearedStatusLatch) {
  superd board;
  EXPECT_EQ(board.port_read(0x04), 0x00);
  ASSERT_TRUE(board.set_bank(0, 0x01));
  EXPECT_EQ(board.port_read(0x02), 0xFE);
}

}  // namespace
