// The bega board's maps, switches, DIP banks, versions, palette registers and drawing, with the
// driver made as the factory makes it and each CPU made active as its handlers would find it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dual_cpu_fixture.h"
#include "game/bega.h"
#include "machine/cpu.h"
#include "machine/input.h"
#include "platform/sdl3.h"
#include "video/palette.h"

namespace {

// Opens the driver's protected members to the tests. `plane` counts back from the end of the ROM
// list, whose last six entries are the three planes of set A and then of set B. In an 11-entry
// list, plane 2 of set A is entry 5 + 2 = 7 and plane 2 of set B is entry 10, so the graphics must
// stay last in the list.
template <class board_type>
class test_board : public board_type {
 public:
  Uint8* memory() { return this->mem; }
  const std::vector<rom_entry>& roms() const { return this->rom_list(); }
  void cheat() { this->cheat_requested = true; }
  bool needs_update() const { return this->overlay_needs_update; }
  // Plane `plane` (0-2) of graphics set A (0) or B (1), as the ROM list fills it.
  Uint8* plane(int set, int plane) { return this->rom_list()[this->rom_list().size() - 6 + 3 * set + plane].buf; }
};

using Bega = dual_cpu_fixture<test_board<bega>>;

TEST_F(Bega, BankOneIsTheDipSwitchesAndBankZeroOnlyTheLowBitsOfInputOne) {
  EXPECT_EQ(main_read(0x1002), 0xB8);
  EXPECT_TRUE(board->set_bank(1, 0x07));
  EXPECT_EQ(main_read(0x1002), 0xF8);
  EXPECT_TRUE(board->set_bank(0, 0xFF));
  EXPECT_EQ(main_read(0x1001), 0xF0) << "the start and coin switches stay released";
  board->input_enable(SWITCH_START1, -1);
  // The byte at 0x1001 has two owners. The low half is the complement of bank 0, 5 giving 0xA, and
  // the high half belongs to the switches, where start 1 pulls bit 5 and gives 0xD. A bank change
  // must therefore leave the high half alone.
  EXPECT_TRUE(board->set_bank(0, 0x05));
  EXPECT_EQ(main_read(0x1001), 0xDA) << "a held start stays held";
  EXPECT_FALSE(board->set_bank(2, 0x00));
  EXPECT_TRUE(test_log::logged("ERROR: Bank specified is out of range!"));
  EXPECT_EQ(main_read(0x1001), 0xDA);
}

// Left and service share bit 2 of 0x1000, and the bit rises only when both are up. Coin 1 and coin
// 2 pull bits 6 and 7 of 0x1001, and each press also adds one NMI for CPU 0.
TEST_F(Bega, SwitchesPullTheirBitsAndCoinsInterruptTheMainCpu) {
  board->input_enable(SWITCH_LEFT, -1);
  board->input_enable(SWITCH_SERVICE, -1);
  board->input_disable(SWITCH_SERVICE, -1);
  EXPECT_EQ(main_read(0x1000), 0xFB) << "left still holds the bit it shares with service";
  board->input_disable(SWITCH_LEFT, -1);
  board->input_enable(SWITCH_BUTTON1, -1);
  board->input_enable(SWITCH_DOWN, -1);
  EXPECT_EQ(main_read(0x1000), 0xBE);

  board->input_enable(SWITCH_COIN1, -1);
  EXPECT_EQ(main_read(0x1001), 0xBF);
  EXPECT_EQ(pending_nmi(0), 1u);
  board->input_disable(SWITCH_COIN1, -1);
  board->input_enable(SWITCH_COIN2, -1);
  EXPECT_EQ(main_read(0x1001), 0x7F);
  board->input_disable(SWITCH_COIN2, -1);
  EXPECT_EQ(pending_nmi(0), 2u) << "one NMI a press, none on release";
  EXPECT_EQ(main_read(0x1001), 0xFF);
  board->input_enable(SWITCH_TEST, -1);
  // Test pulls nothing in either byte: 0x1000 still shows button 1 and down as 0xBE, and 0x1001 is
  // 0xFF, so the two combined stay 0xBE.
  EXPECT_EQ(main_read(0x1000) & main_read(0x1001), 0xBE);
}

// Reading the flag clears it, so the second read gives 0 until another tick.
TEST_F(Bega, TheFrameTickRaisesTheFlagReadAtOneThousandThree) {
  cpu_set_active_id(0);
  board->do_irq(0);
  EXPECT_EQ(main_read(0x1003), 0x80);
  EXPECT_EQ(main_read(0x1003), 0x00);
}

// Reading the latch does not empty it, hence the same value twice, and the single IRQ is still
// counted as pending on CPU 1 afterwards.
TEST_F(Bega, TheSoundLatchInterruptsTheSoundCpuOnce) {
  main_write(0x1004, 0x55);
  EXPECT_EQ(sound_read(0xA000), 0x55);
  EXPECT_EQ(sound_read(0xA000), 0x55);
  EXPECT_EQ(pending_irq(1), 1u);
  EXPECT_EQ(pending_irq(0), 0u);
  sound_write(0x4000, 7);
  sound_write(0x2000, 0x38);
  EXPECT_EQ(board->sound_byte(0x2000), 0x38) << "chip writes are stored too";
  sound_write(0xE010, 0x12);
  EXPECT_EQ(sound_read(0xE010), 0x12);
  EXPECT_TRUE(test_log::logged("Error! write to main rom at e010"));
}

TEST_F(Bega, RomWritesAreKeptAndLogged) {
  main_write(0x4123, 0x99);
  EXPECT_EQ(main_read(0x4123), 0x99);
  EXPECT_TRUE(test_log::logged("write to main rom at 4123"));
}

// The board keeps the complement of the byte written. 0xFE becomes 0x01, the lowest red bit, which
// gives 0x210000, and 0xFF becomes 0, black. The low part of the address is the palette entry, so
// 0x1830 sets entry 0x30.
TEST_F(Bega, PaletteRegistersAreActiveLow) {
  ASSERT_TRUE(board->init_video());
  main_write(0x1830, 0x00);
  EXPECT_EQ(main_read(0x1830), 0xFF);
  main_write(0x1831, 0xFE);
  main_write(0x1832, 0xFF);
  EXPECT_EQ(palette_rgb(0x30), 0xFFFFDEu);
  EXPECT_EQ(palette_rgb(0x31), 0x210000u);
  EXPECT_EQ(palette_rgb(0x32), 0x000000u);
  EXPECT_EQ(palette::colors()[15].a, 0) << "entry 15 shows the disc";
  EXPECT_EQ(palette::colors()[0].a, 255);
  EXPECT_TRUE(board->needs_update());
}

TEST_F(Bega, VersionsChooseTheProgramSet) {
  board->set_version(2);
  EXPECT_STREQ(board->get_short_name(), "begar1");
  int own = 0;
  // An entry with no directory of its own is taken from the set named by the short name; the
  // others name their directory.
  for (const rom_entry& r : board->roms()) own += r.dir == nullptr;
  EXPECT_EQ(own, 5) << "an05, an04, an03, an02 and an00 from begar1, the rest from bega";
  // A refused version leaves the earlier choice of version 2 standing.
  board->set_version(3);
  EXPECT_TRUE(test_log::logged("Unsupported -version parameter, ignoring..."));
  EXPECT_STREQ(board->get_short_name(), "begar1");
}

// Sprite code 1 and character 1 of set A, all of pixel value 1 (plane 2): colour 49.
class BegaDrawing : public Bega {
 protected:
  // Bit 0 of a graphics byte is the leftmost pixel. Sprites and characters are cut from the same
  // planes, a sprite code every 32 bytes and a character every 8, so sprite 1 lies over the data
  // of characters 4 to 7 and character 1 lies inside sprite 0. Video RAM is zeroed so that each
  // cell starts as the blank character 0.
  void SetUp() override {
    Bega::SetUp();
    ASSERT_TRUE(board->init_video());
    Uint8* plane2 = board->plane(0, 2);
    plane2[32 + 0] = 0x01;   // sprite row 0: its leftmost pixel
    plane2[32 + 15] = 0x80;  // sprite row 15: the eighth pixel
    std::memset(plane2 + 8, 0xFF, 8);  // character 1: solid
    std::memset(board->memory() + 0x2000, 0, 0x2000);
  }
  // Writes one four-byte list entry with sprite code 1. The list lies in the same RAM as the
  // character codes: entry 2 starts at 0x3808, while the cell at column 3, row 5 is 0x38A3.
  void sprite(int list_entry, Uint8 flags, int y, int x) {
    Uint8* e = board->memory() + 0x3800 + 4 * list_entry;
    e[0] = flags;
    e[1] = 1;
    e[2] = Uint8(y);
    e[3] = Uint8(x);
  }
};

TEST_F(BegaDrawing, SpritesAreDrawnBottomUpUnlessUpright) {
  sprite(2, 0x01, 8, 0);
  draw();
  EXPECT_EQ(pixel(0, 23), 49);
  EXPECT_EQ(pixel(7, 8), 49);
  EXPECT_EQ(pixel(0, 8), 15);
  sprite(2, 0x03, 8, 0);
  draw();
  EXPECT_EQ(pixel(0, 8), 49);
  EXPECT_EQ(pixel(7, 23), 49);
  sprite(2, 0x07, 8, 0);
  draw();
  EXPECT_EQ(pixel(15, 8), 49) << "mirrored";
}

// The three skipped sprites each lie one step outside a limit: x above 239, y below 8 and y above
// 231. The limits apply to the sprite's origin only, so one at (239, 231) still draws as far as
// (246, 246).
TEST_F(BegaDrawing, SpritesOffTheDrawnAreaAreSkipped) {
  sprite(2, 0x03, 8, 240);
  sprite(3, 0x03, 7, 16);
  sprite(4, 0x03, 232, 32);
  draw();
  // A fatal assertion stops at the first stray pixel instead of reporting thousands of them.
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) ASSERT_EQ(pixel(x, y), 15) << x << "," << y;
  sprite(5, 0x03, 231, 239);
  draw();
  EXPECT_EQ(pixel(239, 231), 49);
  EXPECT_EQ(pixel(246, 246), 49) << "row 15's eighth pixel";
}

TEST_F(BegaDrawing, CharactersTakeTenBitCodesAndCoverSprites) {
  Uint8* m = board->memory();
  m[0x3800 + 32 * 5 + 3] = 0x12;
  // Only the low two bits of this byte extend the code: 0xFD & 3 is 1, which with the low byte
  // 0x12 makes 0x112.
  m[0x3C00 + 32 * 5 + 3] = 0xFD;
  std::memset(board->plane(0, 2) + 8 * 0x112, 0xFF, 8);
  sprite(2, 0x03, 40, 24);
  draw();
  EXPECT_EQ(pixel(24, 40), 49) << "character 0x112 at column 3, row 5";
  EXPECT_EQ(pixel(31, 47), 49);
  EXPECT_EQ(pixel(24, 48), 15) << "below the cell the sprite's clear pixels";
  m[0x3800 + 32 * 5 + 3] = 0;
  m[0x3C00 + 32 * 5 + 3] = 0;
  draw();
  EXPECT_EQ(pixel(24, 40), 49) << "the sprite's own pixel";
  EXPECT_EQ(pixel(25, 40), 15) << "blank character 0 over the sprite's clear pixel";
}

TEST_F(BegaDrawing, VideoRamWritesAskForARedraw) {
  // Cleared first, so that only the write below can have raised the flag.
  board->set_video_overlay_needs_update(false);
  main_write(0x2000, 1);
  EXPECT_TRUE(board->needs_update());
}

// Works without the fixture, so each pass sets up and takes down its own board and log; a patch or
// a message from one pass cannot reach the other.
TEST(BegaVariants, RoadblasterCheatsOnlyWhenAsked) {
  for (const bool cheat : {false, true}) {
    test_log::log_capture logs(plog::debug);
    module_reset::reset_engine_modules();
    auto board = std::make_unique<test_board<roadblaster>>();
    active_game = board.get();
    EXPECT_EQ(board->dip_switches(), 0xF8);
    // A nonzero filler, so that the 0x00 expected after the cheat can only come from the patch.
    board->memory()[0xC41C] = 0x33;
    if (cheat) board->cheat();
    board->patch_roms();
    EXPECT_EQ(board->memory()[0xC41C], cheat ? 0x00 : 0x33);
    EXPECT_EQ(test_log::logged("infinite lives cheat enabled!"), cheat);
    active_game = nullptr;
    board.reset();
    module_reset::reset_engine_modules();
  }
}

// A version it does not know is logged and ignored, and the name stays the same.
TEST(BegaVariants, CobraKeepsItsOneVersion) {
  test_log::log_capture logs(plog::debug);
  module_reset::reset_engine_modules();
  auto board = std::make_unique<test_board<cobra>>();
  active_game = board.get();
  board->set_version(1);
  EXPECT_TRUE(test_log::logged("Unsupported -version parameter, ignoring..."));
  EXPECT_STREQ(board->get_short_name(), "cobra");
  EXPECT_STREQ(board->get_issues(), "Game has graphic issues");
  EXPECT_EQ(board->roms().size(), 11u);
  active_game = nullptr;
  board.reset();
  module_reset::reset_engine_modules();
}

}  // namespace
