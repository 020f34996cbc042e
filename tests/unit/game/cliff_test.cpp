// The cliff drivers' board logic without a run: the frame digits the board reads back, the switch
// banks and their multiplexed port, the video chip's data port, the options and the gtg variant.
#include "game/cliff.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "board_fixture.h"
#include "machine/input.h"
#include "support/case_names.h"
#include "support/log_capture.h"
#include "unit/players/player_trace.h"

namespace {

using Cliff = board_fixture<cliff>;
using Gtg = board_fixture<gtg>;

// The frame number as the board's ports return it, two decimal digits to a byte. Frame 1234 gives
// 0x34 and 0x12.
struct digits {
  Uint8 tens_units, thousands_hundreds, ten_thousands;
};

digits read_digits(cliff& board) {
  return {board.port_read(0x50), board.port_read(0x51), board.port_read(0x52)};
}

// Before any fetch the board reads frame 0, not whatever the digits' memory held.
TEST_F(Cliff, FrameDigitsReadZeroBeforeTheFirstFetch) {
  const digits d = read_digits(*board);
  EXPECT_EQ(d.tens_units, 0x00);
  EXPECT_EQ(d.thousands_hundreds, 0x00);
  EXPECT_EQ(d.ten_thousands, 0x00);
}

// A write to port 0x57 fetches the current frame, and the digit ports show what was fetched. The
// ten-thousands digit sits in the low bits with the upper five bits set: frame 1234 gives 0xF8 + 0
// and frame 54321 gives 0xF8 + 5 = 0xFD.
TEST_F(Cliff, AFetchWhilePlayingGivesTheFramesDigits) {
  players_test::recording_player player;
  player.show(1234, LDP_PLAYING);
  board->port_write(0x57, 0);
  digits d = read_digits(*board);
  EXPECT_EQ(d.tens_units, 0x34);
  EXPECT_EQ(d.thousands_hundreds, 0x12);
  EXPECT_EQ(d.ten_thousands, 0xF8);

  // A paused disc has a frame to report just as a playing one does.
  player.show(54321, LDP_PAUSED);
  board->port_write(0x57, 0);
  d = read_digits(*board);
  EXPECT_EQ(d.tens_units, 0x21);
  EXPECT_EQ(d.thousands_hundreds, 0x43);
  EXPECT_EQ(d.ten_thousands, 0xFD);

  // With the disc stopped the fetch clears all three bytes, the upper bits of the last one
  // included, although the player still holds frame 1234.
  player.show(1234, LDP_STOPPED);
  board->port_write(0x57, 0);
  d = read_digits(*board);
  EXPECT_EQ(d.tens_units, 0x00);
  EXPECT_EQ(d.thousands_hundreds, 0x00);
  EXPECT_EQ(d.ten_thousands, 0x00);
}

// Port 0x60 selects a bank and port 0x62 reads it. Service and test act on the press alone:
// service flips bit 0, taking 0x3F to 0x3E and later 0x3C to 0x3D, and test takes bit 1 from 1 to
// 0.
TEST_F(Cliff, TheBankPortReadsTheSelectedBank) {
  board->port_write(0x60, 3);
  EXPECT_EQ(board->port_read(0x62), 0x3F);
  board->input_enable(SWITCH_SERVICE, -1);
  EXPECT_EQ(board->port_read(0x62), 0x3E);
  board->input_disable(SWITCH_SERVICE, -1);
  EXPECT_EQ(board->port_read(0x62), 0x3E) << "a release changes nothing";
  board->input_enable(SWITCH_TEST, -1);
  EXPECT_EQ(board->port_read(0x62), 0x3C);
  board->input_enable(SWITCH_SERVICE, -1);
  EXPECT_EQ(board->port_read(0x62), 0x3D);

  // The log is emptied so that the count below covers just the next write. Index 15 is passed over
  // in silence and 12 is logged, and neither replaces the selected bank 3.
  test_log::captured_lines().clear();
  board->port_write(0x60, 15);
  EXPECT_EQ(test_log::captured_lines().size(), 0u);
  board->port_write(0x60, 12);
  EXPECT_TRUE(test_log::logged("A bank out of range was requested! c"));
  EXPECT_EQ(board->port_read(0x62), 0x3D) << "the index was kept";
}

// Both switches pull bit 2 of bank 5, so either one alone gives 0xFB.
TEST_F(Cliff, StartOneAndButtonTwoShareABit) {
  board->port_write(0x60, 5);
  board->input_enable(SWITCH_START1, -1);
  EXPECT_EQ(board->port_read(0x62), 0xFB);
  board->input_disable(SWITCH_START1, -1);
  board->input_enable(SWITCH_BUTTON2, -1);
  EXPECT_EQ(board->port_read(0x62), 0xFB);
  board->input_disable(SWITCH_BUTTON2, -1);
  EXPECT_EQ(board->port_read(0x62), 0xFF);
  board->input_enable(SWITCH_SKILL1, -1);
  EXPECT_TRUE(test_log::logged("Bug in input enable, input was b"));
}

// Either switch holds the shared bit down until both are released.
TEST_F(Cliff, TheSharedBitStaysDownWhileEitherSwitchHoldsIt) {
  board->port_write(0x60, 5);
  board->input_enable(SWITCH_START1, -1);
  board->input_enable(SWITCH_BUTTON2, -1);
  // Raising the bit on every release would give 0xFF here, so the board has to know which of the
  // two switches are still down.
  board->input_disable(SWITCH_START1, -1);
  EXPECT_EQ(board->port_read(0x62), 0xFB) << "button 2 still holds it";
  board->input_enable(SWITCH_START1, -1);
  board->input_disable(SWITCH_BUTTON2, -1);
  EXPECT_EQ(board->port_read(0x62), 0xFB) << "start 1 holds it again";
  board->input_disable(SWITCH_START1, -1);
  EXPECT_EQ(board->port_read(0x62), 0xFF);
}

// `which` is the number passed to `set_bank`, and `bank` is the board's own index, which is read
// back afterwards.
struct bank_case {
  const char* name;
  unsigned char which, value;
  bool taken;
  unsigned bank;
  Uint8 reads;
};
// The two numberings run in opposite directions, with board bank = 4 - number, and the stored byte
// is the complement: 0x0C becomes 0xF3. The refused row looks at bank 4 and expects 0xFD there.
const bank_case kBanks[] = {
    {"number 0 is bank 4", 0, 0x02, true, 4, 0xFD},
    {"number 1 is bank 3", 1, 0xC0, true, 3, 0x3F},
    {"number 2 is bank 2", 2, 0x0C, true, 2, 0xF3},
    {"number 3 is bank 1", 3, 0xFF, true, 1, 0x00},
    {"number 4 is refused", 4, 0x00, false, 4, 0xFD},
};
// The board fixture is already a test class, so the parameter comes in through the interface class
// alone.
class CliffBanks : public board_fixture<cliff>, public ::testing::WithParamInterface<bank_case> {};

TEST_P(CliffBanks, StoreTheComplement) {
  const bank_case& b = GetParam();
  EXPECT_EQ(board->set_bank(b.which, b.value), b.taken);
  EXPECT_EQ(board->bank(b.bank), b.reads);
  if (!b.taken) {
    EXPECT_TRUE(test_log::logged("ERROR: Bank specified is out of range!"));
  }
}
INSTANTIATE_TEST_SUITE_P(Numbers, CliffBanks, ::testing::ValuesIn(kBanks), test_names::by_name());

// The board's program sends 0x10 0x5E to the data port in places where the chip must not see the
// 0x5E; a further 0x5E goes through.
TEST_F(Cliff, DataPortDropsTheSecondByteOfOnePair) {
  board->port_write(0x54, 0x00);
  board->port_write(0x54, 0x40);  // write address 0
  // Of the four bytes sent, the chip sees 0x10, 0x5E and 0x33. The dropped byte uses up no video
  // address, so the three are read back from consecutive places.
  for (Uint8 v : {Uint8(0x10), Uint8(0x5E), Uint8(0x5E), Uint8(0x33)}) board->port_write(0x44, v);
  // The address has to be set again before reading, because the writes have moved it on. The
  // second control byte tells the direction: 0x40 for writing, 0x00 for reading.
  board->port_write(0x54, 0x00);
  board->port_write(0x54, 0x00);  // read address 0
  EXPECT_EQ(board->port_read(0x45), 0x10);
  EXPECT_EQ(board->port_read(0x45), 0x5E);
  EXPECT_EQ(board->port_read(0x45), 0x33);
}

// An unmapped port is logged in hexadecimal and a read of it gives 0. The PC shows as 0 because no
// program has run.
TEST_F(Cliff, UnmappedPortsAreLoggedAndRead0) {
  EXPECT_EQ(board->port_read(0x99), 0);
  EXPECT_TRUE(test_log::logged("Unsupported Port Input-> 99 (PC is 0)"));
  board->port_write(0x98, 7);
  EXPECT_TRUE(test_log::logged("Unsupported Port Output-> 98 : 7"));
  test_log::captured_lines().clear();
  // These ports are accepted without a log line. The three reads below are combined with OR, so a
  // nonzero answer from any one of them fails the check.
  for (Uint8 p : {Uint8(0x64), Uint8(0x68), Uint8(0x6A), Uint8(0x6E), Uint8(0x6F)}) board->port_write(p, 1);
  EXPECT_EQ(board->port_read(0x39) | board->port_read(0x53) | board->port_read(0x55), 0);
  EXPECT_EQ(test_log::captured_lines().size(), 0u);
}

// The bytes are filled with 0x55 before patching, so the zeros found afterwards come from
// `patch_roms()` and not from empty memory. Both options have to be set before that call.
TEST_F(Cliff, FastBootAndCheatPatchTheProgram) {
  board->set_fastboot(true);
  board->enable_cheat();
  for (Uint16 a : {Uint16(0x0008), Uint16(0x0009), Uint16(0x000A), Uint16(0x0D36), Uint16(0x0D37), Uint16(0x0D38)})
    board->cpu_mem_write(a, 0x55);
  board->patch_roms();
  for (Uint16 a : {Uint16(0x0008), Uint16(0x0009), Uint16(0x000A), Uint16(0x0D36), Uint16(0x0D37), Uint16(0x0D38)})
    EXPECT_EQ(board->cpu_mem_read(a), 0) << std::hex << a;
  EXPECT_TRUE(test_log::logged("Cliff hanger infinite lives cheat enabled!"));
}

TEST_F(Cliff, TakesTheStretchOptionOnly) {
  EXPECT_TRUE(board->takes_option(board_option::cliff_stretch));
  EXPECT_FALSE(board->takes_option(board_option::overlay_scoreboard));
}

// The address behaves as plain memory until the disc plays, and then answers 1, or 119 once preset
// 2 is chosen. The counter takes in every read of the address, the one before playback too, which
// makes four.
TEST_F(Gtg, TheSpecialAddressAnswersWhileTheDiscPlays) {
  players_test::recording_player player;
  board->cpu_mem_write(Uint16(0xE1BA), 42);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xE1BA)), 42);
  player.show(100, LDP_PLAYING);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xE1BA)), 1);
  board->set_preset(2);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xE1BA)), 119);
  board->set_preset(3);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xE1BA)), 119) << "other presets are ignored";
  EXPECT_EQ(board->special_reads(), 4);
}

// The fast boot patch differs from cliff's: it clears 0x0008, 0x0009 and 0x000B and skips 0x000A.
// The cheat request leaves 0x0D36 at its filler value.
TEST_F(Gtg, FastBootLeaves000AAndTheCheatDoesNothing) {
  board->set_fastboot(true);
  board->enable_cheat();
  for (Uint16 a : {Uint16(0x0008), Uint16(0x0009), Uint16(0x000A), Uint16(0x000B), Uint16(0x0D36)})
    board->cpu_mem_write(a, 0x55);
  board->patch_roms();
  EXPECT_EQ(board->cpu_mem_read(Uint16(0x0008)), 0);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0x0009)), 0);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0x000A)), 0x55);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0x000B)), 0);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0x0D36)), 0x55);
  EXPECT_EQ(board->get_game_type(), 6);
  EXPECT_TRUE(board->handle_cmdline_arg("-SpriteLite"));
  EXPECT_TRUE(board->handle_cmdline_arg("-compact"));
  EXPECT_FALSE(board->handle_cmdline_arg("-cheat"));
}

// The driver is given as a function and not as an object, so that it is built inside the test,
// after the engine modules have been reset, and not while the table is being initialised.
struct variant_case {
  const char* name;
  std::function<game*()> make;
  const char* short_name;
  Uint8 game_type;
  Uint8 banks[4];  // banks 1 to 4
};

class CliffVariants : public ::testing::TestWithParam<variant_case> {};

// Works without the board fixture, so it resets the modules itself on both sides of the driver's
// life. The cast requires each variant to derive from cliff, gtg included. Banks are numbered from
// 1 and the table from 0, hence `b - 1`.
TEST_P(CliffVariants, HaveTheirNamesAndSwitchDefaults) {
  const variant_case& v = GetParam();
  module_reset::reset_engine_modules();
  std::unique_ptr<game> made(v.make());
  auto* board = dynamic_cast<cliff*>(made.get());
  ASSERT_NE(board, nullptr);
  EXPECT_STREQ(board->get_short_name(), v.short_name);
  EXPECT_EQ(board->get_game_type(), v.game_type);
  for (unsigned b = 1; b <= 4; ++b) EXPECT_EQ(board->bank(b), v.banks[b - 1]) << "bank " << b;
  EXPECT_EQ(board->get_num_sounds(), 3u);
  EXPECT_STREQ(board->get_sound_name(2), "cliff_startup.wav");
  // The driver is destroyed before the modules are reset, as in the fixture's TearDown.
  made.reset();
  module_reset::reset_engine_modules();
}

// cliff_ox differs from the two cliffalt sets only in bank 2, 0x73 against 0xF3, and gtg from
// cliff only in banks 1 and 3.
const variant_case kVariants[] = {
    {"cliff", [] { return static_cast<game*>(new cliff); }, "cliff", 5, {0x00, 0xF3, 0x3F, 0xFD}},
    {"cliff_ox", [] { return static_cast<game*>(new cliff_ox); }, "cliff_ox", 5, {0x4F, 0x73, 0xFF, 0xFF}},
    {"cliffalt", [] { return static_cast<game*>(new cliffalt); }, "cliffalt", 5, {0x4F, 0xF3, 0xFF, 0xFF}},
    {"cliffalt2", [] { return static_cast<game*>(new cliffalt2); }, "cliffalt2", 5, {0x4F, 0xF3, 0xFF, 0xFF}},
    {"gtg", [] { return static_cast<game*>(new gtg); }, "gtg", 6, {0x01, 0xF3, 0x1F, 0xFD}},
};
INSTANTIATE_TEST_SUITE_P(Classes, CliffVariants, ::testing::ValuesIn(kVariants), test_names::by_name());

}  // namespace
