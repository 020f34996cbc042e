// The cobraconv board's maps, switches, DIP banks, interrupts, palette and drawing, with the
// driver made as the factory makes it and each CPU made active as its handlers would find it.
#include <gtest/gtest.h>

#include <cstring>

#include "dual_cpu_fixture.h"
#include "game/cobraconv.h"
#include "machine/cpu.h"
#include "machine/input.h"
#include "platform/sdl3.h"
#include "video/palette.h"

namespace {

// Opens the driver's protected members to the tests. The planes and the colour PROM are found by
// position in the ROM list, entries 5 to 7 and 8, so a change in that list's order has to be
// followed here.
class test_cobraconv : public cobraconv {
 public:
  Uint8* memory() { return mem; }
  const std::vector<rom_entry>& roms() const { return rom_list(); }
  bool needs_update() const { return overlay_needs_update; }
  Uint32 battery_size() const { return nvram_size; }
  const Uint8* battery() const { return nvram; }
  Uint8* plane(int p) { return rom_list()[5 + p].buf; }  // A, B, C
  Uint8* colour_prom() { return rom_list()[8].buf; }
};

using Cobraconv = dual_cpu_fixture<test_cobraconv>;

// Tilt is the exception among the switches: bit 0 of 0x1001 is 1 while it is held and 0 when
// released. With bit 5 also low for the vsync window, a fresh board reads 0xFF - 0x21 = 0xDE.
TEST_F(Cobraconv, AFreshBoardReadsEverySwitchReleasedTiltToo) {
  EXPECT_EQ(main_read(0x1000), 0xFF);
  EXPECT_EQ(main_read(0x1002), 0xFF);
  EXPECT_EQ(main_read(0x1003), 0xFF);
  EXPECT_EQ(main_read(0x1001), 0xDE) << "the vsync window is open until the first report; tilt released";
  board->input_enable(SWITCH_TILT, -1);
  EXPECT_EQ(main_read(0x1001) & 0x01, 0x01);
  board->input_disable(SWITCH_TILT, -1);
  EXPECT_EQ(main_read(0x1001) & 0x01, 0x00);
}

TEST_F(Cobraconv, TheBatteryIsTheMainCpusRam) {
  EXPECT_EQ(board->battery(), board->memory());
  EXPECT_EQ(board->battery_size(), 0x1000u) << "RAM 0x0000-0x0FFF, never the ROM images";
}

// Banks are stored as complements, 0x48 reading as 0xB7. Up and down pull bits 0 and 1 of 0x1000,
// and coin 1 pulls bit 2 of 0x1001; the mask 0x07 keeps the vsync bit out of the comparison. A
// second press without a release still adds an NMI.
TEST_F(Cobraconv, BanksSwitchesAndCoins) {
  EXPECT_TRUE(board->set_bank(0, 0x0F));
  EXPECT_EQ(main_read(0x1002), 0xF0);
  EXPECT_TRUE(board->set_bank(1, 0x48));
  EXPECT_EQ(main_read(0x1003), 0xB7);
  EXPECT_FALSE(board->set_bank(2, 0));
  EXPECT_TRUE(test_log::logged("ERROR: Bank specified is out of range!"));

  board->input_enable(SWITCH_UP, -1);
  board->input_enable(SWITCH_DOWN, -1);
  EXPECT_EQ(main_read(0x1000), 0xFC);
  board->input_enable(SWITCH_COIN1, -1);
  board->input_enable(SWITCH_COIN1, -1);
  EXPECT_EQ(main_read(0x1001) & 0x07, 0x02);
  EXPECT_EQ(pending_nmi(0), 2u) << "one NMI a press";
  board->input_disable(SWITCH_COIN1, -1);
  EXPECT_EQ(pending_nmi(0), 2u);
  EXPECT_EQ(main_read(0x1001) & 0x07, 0x06);
}

// The first argument is the status strobe. It starts out counted as high, so the first report of
// true is no rise. The second argument rises in the second call without effect, and only the first
// one's step from false to true in the last call raises the IRQ.
TEST_F(Cobraconv, OnlyTheStatusStrobesRiseInterruptsTheMainCpu) {
  board->set_ldv1000_strobe(true, false);
  board->set_ldv1000_strobe(false, true);
  board->set_ldv1000_strobe(false, false);
  EXPECT_EQ(pending_irq(0), 0u);
  board->set_ldv1000_strobe(true, true);
  EXPECT_EQ(pending_irq(0), 1u);
}

TEST_F(Cobraconv, TheMapsOfBothCpus) {
  main_write(0x1005, 0x42);
  EXPECT_EQ(sound_read(0xA000), 0x42);
  EXPECT_EQ(sound_read(0xA000), 0x42);
  EXPECT_EQ(pending_irq(1), 1u);
  // The write to the latch is stored in memory as well, so this unmapped read logs a line and
  // still returns the byte.
  EXPECT_EQ(main_read(0x1005), 0x42);
  EXPECT_TRUE(test_log::logged("CPU 0: Unmapped read from 1005"));
  main_write(0x8000, 0x55);
  EXPECT_EQ(main_read(0x8000), 0x55);
  EXPECT_TRUE(test_log::logged("write to main rom at 8000"));
  sound_write(0x4000, 0x07);
  sound_write(0x2000, 0x38);
  EXPECT_EQ(board->sound_byte(0x4000), 0x07);
  EXPECT_EQ(board->sound_byte(0x2000), 0x38);
}

TEST_F(Cobraconv, VideoWritesAskForARedrawOnlyWhenTheyChangeSomething) {
  main_write(0x2400, 0x00);
  EXPECT_FALSE(board->needs_update()) << "the byte was 0 already";
  main_write(0x2400, 0x11);
  EXPECT_TRUE(board->needs_update());
  board->set_video_overlay_needs_update(false);
  main_write(0x2400, 0x11);
  EXPECT_FALSE(board->needs_update());
  main_write(0x1001, 0x10);
  EXPECT_TRUE(board->needs_update());
  board->set_video_overlay_needs_update(false);
  // Only the upper half of 0x1001 selects the colour bank: 0x10 and 0x1F are both bank 1, and 0x20
  // is bank 2.
  main_write(0x1001, 0x1F);
  EXPECT_FALSE(board->needs_update()) << "the colour bank's half did not change";
  main_write(0x1001, 0x20);
  EXPECT_TRUE(board->needs_update());
}

// `init_video()` builds the colours, so the PROM bytes are set before it. 0xC0, both blue bits,
// gives 0xDE, the most blue there is.
TEST_F(Cobraconv, ThePaletteComesFromTheProm) {
  board->colour_prom()[1] = 0xFF;
  board->colour_prom()[2] = 0x07;
  board->colour_prom()[3] = 0xC0;
  ASSERT_TRUE(board->init_video());
  EXPECT_EQ(palette_rgb(1), 0xFFFFDEu);
  EXPECT_EQ(palette_rgb(2), 0xFF0000u);
  EXPECT_EQ(palette_rgb(3), 0x0000DEu);
  EXPECT_EQ(palette::colors()[0].a, 0);
}

// Sprite 1 and characters 1 and 0x200 of plane C only: pixel value 1.
class CobraconvDrawing : public Cobraconv {
 protected:
  // A sprite is stored as four groups of 16 bytes, each group bottom row first. Row r of group g
  // becomes sprite row 8 * (g + 1) - r: group 0 row 7 is row 1, and group 3 row 0 is row 32. Codes
  // step by 32 bytes, so a sprite's last two groups are also the start of the next code.
  void SetUp() override {
    Cobraconv::SetUp();
    ASSERT_TRUE(board->init_video());
    Uint8* c = board->plane(2);
    c[32 + 0] = 0x01;   // sprite 1, group 0, row 0: its row 8, leftmost pixel
    c[32 + 7] = 0x01;   // group 0, row 7: sprite row 1 (the top)
    c[32 + 48 + 0] = 0x80;  // group 3, row 0: sprite row 32 (the bottom), eighth pixel
    c[8 * 1 + 0] = 0x01;    // character 1: bottom row, leftmost pixel
    std::memset(c + 8 * 0x200, 0xFF, 8);  // character 0x200: solid
  }
  // Writes one four-byte record with sprite code 1: flags, code, y and x.
  void sprite(int n, Uint8 flags, int y, int x) {
    Uint8* r = board->memory() + 0x2800 + 4 * n;
    r[0] = flags;
    r[1] = 1;
    r[2] = Uint8(y);
    r[3] = Uint8(x);
  }
};

TEST_F(CobraconvDrawing, SpritesAreThirtyTwoRowsBelowTheirY) {
  sprite(0, 0x01, 0, 239);
  draw();
  EXPECT_EQ(pixel(239, 1), 1) << "the top row";
  EXPECT_EQ(pixel(239, 8), 1);
  EXPECT_EQ(pixel(246, 32), 1) << "the bottom row's eighth pixel";
  sprite(0, 0x05, 0, 200);
  draw();
  EXPECT_EQ(pixel(215, 1), 1) << "mirrored";
  sprite(0, 0x01, 0, 240);
  draw();
  EXPECT_EQ(pixel(240, 1), 0) << "past x 239 a sprite is not drawn";
}

TEST_F(CobraconvDrawing, RowsPastTheBottomOfThePictureAreLeftOff) {
  sprite(0, 0x01, 250, 16);
  draw();
  EXPECT_EQ(pixel(16, 251), 1);
  EXPECT_EQ(pixel(16, 255), 0) << "sprite row 5 is blank";
}

TEST_F(CobraconvDrawing, CharactersAreBottomUpInTheColourBank) {
  Uint8* m = board->memory();
  m[0x2800 + 32 * 5 + 3] = 1;
  // The upper half selects bank 3, and each bank has eight colours, so pixel value 1 becomes 3 * 8
  // + 1 = 25.
  m[0x1001] = 0x30;
  draw();
  EXPECT_EQ(pixel(24, 47), 25) << "byte 0 on the cell's bottom row, bank 3";
}

TEST_F(CobraconvDrawing, LayerBStartsAtTheFirstCellHoldingCode0x200) {
  Uint8* m = board->memory();
  m[0x2800 + 32 * 5 + 3] = 0x00;
  // The high byte of a layer A code lies 0x400 above its low byte, so 0x02 here and 0x00 there
  // make 0x200.
  m[0x2C00 + 32 * 5 + 3] = 0x02;  // layer A (3, 5) holds 0x200
  // Layer B code 0x200 at map cells (3, 5) and (2, 7): drawn at screen (8 * row, 8 * column).
  for (int cell : {32 * 5 + 3, 32 * 7 + 2}) m[0x2400 + cell] = 0x02;
  draw();
  EXPECT_EQ(pixel(24, 40), 1) << "layer A's own cell";
  EXPECT_EQ(pixel(40, 24), 1) << "layer B's cell (3, 5) at (40, 24)";
  EXPECT_EQ(pixel(56, 16), 0) << "layer B's cell (2, 7) comes before the start and is not drawn";
}

}  // namespace
