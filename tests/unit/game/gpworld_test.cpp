// The GP World board's memory map, player link, steering (with its repeat while a direction is
// held), sound command counters, palette and drawing, all inside the 360 x 256 overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "overlay_driver_fixture.h"
#include "game/gpworld.h"
#include "ldp/ldp.h"
#include "machine/input.h"
#include "video/palette.h"

namespace {

// Drives the board through memory and port writes, switch presses and interrupts, and checks what
// comes back as register reads, counters, palette entries or pixels. The derived driver opens
// protected state, and the fixture wraps it in short helpers and owns the picture that the drawing
// methods fill through a canvas. Palette tests run palette_calculate first, then write colour
// entries, then call update_palette, since colours and tile indices are read after that last step.
// Drawing tests place records and graphics straight into the board's memory and ROM buffers, and
// clear the picture between draws so that old pixels cannot pass for new ones.
class open_gpworld : public gpworld {
 public:
  Uint8* memory() { return mem; }
  Uint8* sprites() { return sprite_rom_; }
  Uint8* characters() { return char_rom_; }
  int nmi_line() const { return z80_.regs.nmi_line; }
  bool needs_update() const { return overlay_needs_update; }
  void clear_update() { overlay_needs_update = false; }
};

constexpr int kWidth = 360, kHeight = 256;

class Gpworld : public OverlayDriverFixture<open_gpworld> {
 protected:
  Uint8 read(Uint16 a) { return board->cpu_mem_read(a); }
  void write(Uint16 a, Uint8 v) { board->cpu_mem_write(a, v); }
  void press(Uint8 sw) { board->input_enable(sw, -1); }
  void release(Uint8 sw) { board->input_disable(sw, -1); }
  // Moves the board's time on by n interrupts without running the CPU; the steering repeat is
  // counted in these.
  void irqs(unsigned n) {
    for (unsigned i = 0; i < n; ++i) board->do_irq(0);
  }
  Uint8 at(int x, int y) const { return picture[size_t(y) * kWidth + size_t(x)]; }

  // The overlay with a guard row under it.
  std::vector<Uint8> picture = std::vector<Uint8>(size_t(kWidth) * (kHeight + 1), 0);
  // Must stay declared after picture: members are initialised in declaration order and this one
  // takes picture's data pointer. For the same reason tests clear the picture with std::fill and
  // never resize it. The canvas is told kHeight rows, so the guard row lies outside it.
  indexed_canvas canvas{picture.data(), kWidth, kHeight, kWidth};
  // The guard row starts as zeros, so a stray write shows here only if its colour is not 0; the
  // graphics used with this check therefore draw nonzero colours.
  bool guard_untouched() const {
    return std::all_of(picture.end() - kWidth, picture.end(), [](Uint8 p) { return p == 0; });
  }
};

TEST_F(Gpworld, WritesAreStoredAndTheRegistersReadTheBoard) {
  test_log::log_capture log;
  write(0x1234, 0x55);
  EXPECT_TRUE(test_log::logged("Attempted write to main ROM! at 1234 with value 55"));
  // The write to ROM is reported but still stored.
  EXPECT_EQ(read(0x1234), 0x55);
  write(0xDA02, 0x01);
  press(SWITCH_BUTTON2);
  EXPECT_EQ(read(0xDA20), 0xFF) << "bit 0 of 0xDA02 picks the accelerator";
  write(0xDA02, 0x00);
  EXPECT_EQ(read(0xDA20), 0x00) << "and otherwise the brake";
  EXPECT_EQ(read(0xDA02), 0x00);
  // Earlier lines are dropped so that the empty log speaks for the read of 0xD801 alone: reading
  // that address is silent, while writing it is reported.
  log.clear();
  read(0xD801);
  EXPECT_TRUE(log.lines().empty());
  write(0xD801, 1);
  EXPECT_TRUE(test_log::logged("Unmapped write to d801"));
  read(0xD802);
  EXPECT_TRUE(test_log::logged("Unmapped read from d802"));
  // 0x180 is answered as port 0x80, the gear, which is 0xFF until the first press of button 1.
  EXPECT_EQ(board->port_read(0x180), 0xFF) << "only the low byte of the port counts";
}

TEST_F(Gpworld, ThePlayerLinkMovesBytesOnlyWhileItIsOn) {
  write(0xD800, 0xFF);
  board->do_nmi();
  EXPECT_EQ(board->nmi_line(), 0);
  EXPECT_EQ(read(0xD800), 0x00) << "the link is off: the last answer stays";
  board->port_write(0x01, 0x40);
  board->do_nmi();
  EXPECT_EQ(board->nmi_line(), 1);
  EXPECT_EQ(read(0xD800), 0xFC) << "the player's status";
  // 0x80 turns the link off again. With it off, do_nmi neither raises nor lowers the line, which
  // keeps the 1 from the call before.
  board->port_write(0x01, 0x80);
  board->do_nmi();
  EXPECT_EQ(board->nmi_line(), 1);
}

TEST_F(Gpworld, AZeroOnTheLinkPortResetsThePlayerSpeedTheSteeringAndTheEngine) {
  ldp player;
  ldp* previous = active_player;
  active_player = &player;
  // A nonzero steering byte, so that the reset to 0x00 can be seen.
  write(0xE02E, 0x77);
  // A command acts on its seventh write, so 14 writes make two acting engine commands.
  for (int i = 0; i < 14; ++i) write(0xDA01, 0xFE);
  ASSERT_EQ(board->engine_count(), 2);
  board->port_write(0x01, 0x80);
  EXPECT_EQ(board->engine_count(), 2) << "off, but not zero: no reset";
  board->port_write(0x01, 0x00);
  EXPECT_EQ(board->engine_count(), 0);
  EXPECT_EQ(read(0xE02E), 0x00);
  active_player = previous;
}

TEST_F(Gpworld, EachSteeringPressTurnsOneNotchUpToTheLock) {
  // The wheel is active low, with left in the high nibble: four presses clear bits 4 to 7 in turn
  // (0xFF, 0xEF, 0xCF, 0x8F, 0x0F) and a fifth changes nothing. Right does the same in bits 0 to
  // 3. No release is needed between presses.
  const Uint8 left[] = {0xEF, 0xCF, 0x8F, 0x0F, 0x0F};
  for (Uint8 expected : left) {
    press(SWITCH_LEFT);
    EXPECT_EQ(board->steering(), expected);
  }
  release(SWITCH_LEFT);
  const Uint8 right[] = {0xFE, 0xFC, 0xF8, 0xF0, 0xF0};
  for (Uint8 expected : right) {
    press(SWITCH_RIGHT);
    EXPECT_EQ(board->steering(), expected);
  }
  release(SWITCH_RIGHT);
  press(SWITCH_LEFT);
  press(SWITCH_RIGHT);
  // One notch to both sides: bit 4 cleared by left and bit 0 by right.
  EXPECT_EQ(board->steering(), 0xEE);
  release(SWITCH_LEFT);
  EXPECT_EQ(board->steering(), 0xFF) << "either release centres the wheel";
  EXPECT_EQ(read(0xDA00), 0xFF);
}

// A held direction goes on turning: a notch half a second after the press, then one every 33 ms,
// until the lock; the release centres the wheel and the repeat stops.
TEST_F(Gpworld, AHeldDirectionRepeatsUntilTheLock) {
  press(SWITCH_LEFT);
  // The press itself has turned the first notch; one interrupt short of the delay there must be no
  // second.
  irqs(gpworld::repeat_delay_irqs - 1);
  EXPECT_EQ(board->steering(), 0xEF);
  irqs(1);
  EXPECT_EQ(board->steering(), 0xCF);
  irqs(gpworld::repeat_interval_irqs);
  EXPECT_EQ(board->steering(), 0x8F);
  irqs(gpworld::repeat_interval_irqs);
  EXPECT_EQ(board->steering(), 0x0F);
  irqs(10);
  EXPECT_EQ(board->steering(), 0x0F);
  release(SWITCH_LEFT);
  // Twice the delay is long enough for a repeat that had survived the release to show.
  irqs(gpworld::repeat_delay_irqs * 2);
  EXPECT_EQ(board->steering(), 0xFF);

  press(SWITCH_RIGHT);
  // The new press waits its full delay from the start: 0xFE at the press, 0xFC once the delay has
  // passed.
  irqs(gpworld::repeat_delay_irqs);
  EXPECT_EQ(board->steering(), 0xFC);
}

TEST_F(Gpworld, PresetOneMakesTheReleaseClearTheSteeringByte) {
  write(0xE02E, 0x33);
  press(SWITCH_LEFT);
  release(SWITCH_LEFT);
  EXPECT_EQ(read(0xE02E), 0x33);
  // Preset 3 leaves the byte alone as no preset does; after preset 1 the release clears it, even
  // without a press before it.
  board->set_preset(3);
  release(SWITCH_LEFT);
  EXPECT_EQ(read(0xE02E), 0x33);
  board->set_preset(1);
  release(SWITCH_LEFT);
  EXPECT_EQ(read(0xE02E), 0x00);
}

TEST_F(Gpworld, SwitchesGearAndBanks) {
  press(SWITCH_START1);
  press(SWITCH_COIN2);
  // Start 1 holds bit 4 and coin 2 bit 1, both active low: 0xFF less 0x12 is 0xED.
  EXPECT_EQ(board->port_read(0x81), 0xED);
  release(SWITCH_START1);
  EXPECT_EQ(board->port_read(0x81), 0xFD);
  board->clear_update();
  press(SWITCH_BUTTON1);
  // A press toggles the gear and a release leaves it, so the second press brings back 0xFF. The
  // gear is drawn on the overlay, hence the repaint.
  EXPECT_EQ(board->port_read(0x80), 0x00);
  EXPECT_TRUE(board->needs_update());
  release(SWITCH_BUTTON1);
  press(SWITCH_BUTTON1);
  EXPECT_EQ(board->gear(), 0xFF);
  EXPECT_TRUE(board->set_bank(1, 3));
  // The bank value reads back inverted: 3 becomes 0xFC. Bank 0, on port 0x82, is untouched.
  EXPECT_EQ(board->port_read(0x83), 0xFC);
  EXPECT_EQ(board->port_read(0x82), 0xFF);
  EXPECT_FALSE(board->set_bank(2, 0));
}

// Each command value counts its own writes: the seventh acts. The engine stays silent for ten
// acting commands after a reset.
TEST_F(Gpworld, SoundCommandsActOnTheirSeventhWriteEachValueOnItsOwn) {
  // 18 writes in all, but six for each value; a counter shared between the values would have acted
  // already.
  for (int i = 0; i < 6; ++i) {
    write(0xDA01, 0xFE);
    write(0xDA01, 0xF5);
    write(0xDA01, 0xFF);
  }
  EXPECT_EQ(board->engine_count(), 0);
  write(0xDA01, 0xFE);
  EXPECT_EQ(board->engine_count(), 1);
  // 63 more writes are nine more acting commands, bringing the count from 1 to 10.
  for (int i = 0; i < 7 * 9; ++i) write(0xDA01, 0xFE);
  EXPECT_EQ(board->engine_count(), 10);
  for (int i = 0; i < 7 * 3; ++i) write(0xDA01, 0xFE);
  EXPECT_EQ(board->engine_count(), 10) << "past ten it plays and stays";
  write(0xDAE0, 0x91);
  EXPECT_EQ(board->engine_count(), 10);
  write(0xDAC0, 0x90);
  EXPECT_EQ(board->engine_count(), 0) << "the crash silences the engine again";
}

class GpworldPalette : public Gpworld {
 protected:
  // An entry is two bytes, low byte first: entry 5 lies at 0xC80A and 0xC80B.
  void tile_entry(unsigned j, unsigned colour) {
    write(Uint16(0xC800 + 2 * j), Uint8(colour));
    write(Uint16(0xC801 + 2 * j), Uint8(colour >> 8));
  }
  // Call it after the tile entries are written, as the indices are handed out from what memory
  // holds at that moment.
  void rebuild() {
    write(0xCA00, 0);  // a sprite palette write asks for the rebuild
    board->update_palette();
  }
  static SDL_Color colour(unsigned i) { return palette::colors().at(i); }
};

TEST_F(GpworldPalette, ColourValuesThroughTheDac) {
  board->palette_calculate();
  // Red is the low nibble, green the middle one and blue the high one. The steps are weighted, not
  // even: 8 of 15 gives 143, where an even scale would give 136.
  const struct {
    unsigned value;
    Uint8 r, g, b;
  } cases[] = {{0x000, 0, 0, 0}, {0xFFF, 255, 255, 255}, {0x00F, 255, 0, 0}, {0x001, 14, 0, 0},
               {0x008, 143, 0, 0}, {0x0F0, 0, 255, 0}, {0xF00, 0, 0, 255}};
  for (const auto& c : cases) {
    // Sprite palette entry 1, which is shown as colour index 1.
    write(0xCA02, Uint8(c.value));
    write(0xCA03, Uint8(c.value >> 8 | 0xF0));  // the high nibble is ignored
    board->update_palette();
    EXPECT_EQ(colour(1).r, c.r) << c.value;
    EXPECT_EQ(colour(1).g, c.g) << c.value;
    EXPECT_EQ(colour(1).b, c.b) << c.value;
  }
}

TEST_F(GpworldPalette, TileColoursShareTheTopSixteenIndices) {
  board->palette_calculate();
  tile_entry(1, 0x00F);
  tile_entry(2, 0x0F0);
  tile_entry(5, 0x00F);
  // Indices are given in entry order from 240, and equal colours share one: entry 1 takes 240,
  // entry 2 takes 241, and entry 5 finds its red already at 240.
  rebuild();
  EXPECT_EQ(board->tile_colour_index(0), 0u) << "colour value 0 stays transparent";
  EXPECT_EQ(board->tile_colour_index(1), 240u);
  EXPECT_EQ(board->tile_colour_index(2), 241u);
  EXPECT_EQ(board->tile_colour_index(5), 240u);
  EXPECT_EQ(colour(241).g, 255);
  // Entries 1 and 2 are now both green and share 240, so red is first met at entry 5 and gets 241.
  tile_entry(1, 0x0F0);
  rebuild();
  EXPECT_EQ(board->tile_colour_index(1), 240u) << "every rebuild assigns afresh";
  EXPECT_EQ(board->tile_colour_index(5), 241u);
}

// Sixteen colours take the sixteen indices; a seventeenth has none of its own and shows in the
// last, never in an index past the palette.
TEST_F(GpworldPalette, ASeventeenthTileColourStaysInsideThePalette) {
  test_log::log_capture log;
  board->palette_calculate();
  // Entry j gets colour value j, giving 17 different nonzero colours: 1 to 16 fill indices 240 to
  // 255 and 17 is left over.
  for (unsigned j = 1; j <= 17; ++j) tile_entry(j, j);
  rebuild();
  EXPECT_EQ(board->tile_colour_index(16), 255u);
  EXPECT_EQ(board->tile_colour_index(17), 255u);
  EXPECT_EQ(colour(255).g, 14) << "index 255 keeps the sixteenth colour, 0x010";
  EXPECT_EQ(test_log::logged_count("Too many tile colors! FIX ME!"), 1u);
}

class GpworldDrawing : public Gpworld {
 protected:
  // Sprite record s.
  void sprite(int s, int top, int bottom, int xr, Uint8 attributes, Uint16 skip, Uint16 src) {
    Uint8* r = board->memory() + 0xC000 + 8 * s;
    r[0] = Uint8(top);
    r[1] = Uint8(bottom);
    r[2] = Uint8(xr);
    // The x position has nine bits and its top one shares this byte with the attributes: 511 is
    // stored as 0xFF with bit 0 set here. The attributes passed in must leave bit 0 clear.
    r[3] = Uint8(attributes | (xr >> 8));
    r[4] = Uint8(skip);
    r[5] = Uint8(skip >> 8);
    r[6] = Uint8(src);
    r[7] = Uint8(src >> 8);
  }
  // Group `at` of bank 0: its high-plane and low-plane bytes.
  void group(unsigned at, Uint8 high, Uint8 low) {
    // The four pixels are the two nibbles of the high byte, then the two of the low byte: 0x12 and
    // 0x34 give 1, 2, 3, 4.
    board->sprites()[0x8000 + at] = high;
    board->sprites()[at] = low;
  }
};

TEST_F(GpworldDrawing, SpriteGroupsAreFourNibblesEndedByFifteen) {
  group(0x11, 0x12, 0x34);
  group(0x12, 0x55, 0x5F);
  // The row's first group is src plus skip, here 0x11, and x 164 is column 0. The attribute's high
  // nibble 3 becomes the high nibble of the pixels.
  sprite(0, 0, 1, 164, 0x30, 0x11, 0);
  board->draw_sprites(canvas);
  const Uint8 normal[] = {0x31, 0x32, 0x33, 0x34, 0x35, 0x35, 0x35};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(at(i, 13), normal[i]) << i;
  EXPECT_EQ(at(7, 13), 0) << "15 is not drawn";
  EXPECT_EQ(at(8, 13), 0) << "the row ended";

  std::fill(picture.begin(), picture.end(), 0);
  group(0x20, 0x12, 0x34);
  group(0x1F, 0xF0, 0x00);
  // Bit 15 of src mirrors the row: nibbles are taken backwards and groups downwards, so 0x20 gives
  // 4, 3, 2, 1 and 0x1F follows with zeros before its end marker.
  sprite(0, 0, 1, 164, 0x00, 0x20, 0x8000);
  board->draw_sprites(canvas);
  const Uint8 mirrored[] = {4, 3, 2, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(at(i, 13), mirrored[i]) << i;
  EXPECT_EQ(at(4, 13), 0);
}

TEST_F(GpworldDrawing, AGroupLeftOfTheOverlayIsSkippedWholeAndSpriteOneHasItsOwnPlace) {
  group(0x01, 0x11, 0x11);
  group(0x02, 0x22, 0x2F);
  sprite(0, 0, 1, 163, 0, 1, 0);
  board->draw_sprites(canvas);
  EXPECT_EQ(at(0, 13), 0) << "the first group starts at column -1";
  // The second group starts at column 3; columns 0 to 2 stay empty although the first group would
  // have reached them.
  EXPECT_EQ(at(3, 13), 2);
  // Sprite 1 with x 158 is at x 4 (its groups from column -8 on), its rows from line 8 on.
  group(0x40, 0x11, 0x11);
  // At x 158 groups 0x40 and 0x41 fall left of the overlay, 0x42 draws from column 0 and 0x43 from
  // column 4.
  group(0x41, 0x11, 0x11);
  group(0x42, 0x11, 0x11);
  group(0x43, 0x22, 0x2F);
  // Empties the record used above, so that the picture shows sprite 1 alone.
  sprite(0, 0, 0, 0, 0, 0, 0);
  for (int xr : {158, 157}) {
    std::fill(picture.begin(), picture.end(), 0);
    sprite(1, 5, 6, xr, 0, 0x40, 0);
    board->draw_sprites(canvas);
    EXPECT_EQ(at(0, 8 + 5 + 1), xr == 158 ? 1 : 0) << xr;
    EXPECT_EQ(at(4, 8 + 5 + 1), xr == 158 ? 2 : 0) << xr;
  }
  EXPECT_TRUE(std::all_of(picture.begin(), picture.end(), [](Uint8 p) { return p == 0; })) << "x -1: every group skipped";
}

TEST_F(GpworldDrawing, RowsWithoutAnEndAndSpritesPastTheEdgesStayInTheOverlay) {
  // With 1 in every nibble no row meets its end marker of 15.
  std::fill_n(board->sprites(), 0x30000, 0x11);
  sprite(0, 200, 255, 511, 0x00, 0, 0);
  sprite(1, 240, 250, 300, 0x00, 0, 0);
  sprite(2, 0, 1, 200, 0x00, 0, 0);
  sprite(3, 0, 10, 200, 0x06, 0, 0);  // bank 3: nothing
  board->draw_sprites(canvas);
  EXPECT_TRUE(guard_untouched());
  EXPECT_EQ(at(kWidth - 1, 13), 1) << "the unended row runs to the right edge";
}

// Characters 7 pixels apart, over the sprites; the last row runs past line 255 and is cut there.
TEST_F(GpworldDrawing, CharactersLieSevenPixelsApartAndTheLastRowIsCut) {
  board->palette_calculate();
  write(0xC800 + 2 * 5, 0x0F);  // tile palette entry 5: code 4's pixel value 1
  write(0xCA00, 0);
  board->update_palette();
  std::fill_n(board->characters() + 4 * 8, 8, 0xFF);  // character 4: value 1 everywhere
  // A cell is at 64 * row + column, and column 19 is the first one checked, at x 5. Characters are
  // 8 pixels wide but 7 apart, so this one covers 5 to 12 and the next 12 to 19.
  write(0xD000 + 64 * 0 + 19, 4);
  write(0xD000 + 64 * 0 + 20, 4);
  write(0xD000 + 64 * 31 + 63, 4);
  board->draw_characters(canvas);
  EXPECT_EQ(at(5, 5), 240);
  EXPECT_EQ(at(12, 5), 240) << "the second column starts 7 pixels on";
  EXPECT_EQ(at(19, 5), 240);
  EXPECT_EQ(at(20, 5), 0);
  EXPECT_EQ(at(7 * 44 + 5, 8 * 31 + 5), 240);
  EXPECT_EQ(at(7 * 44 + 12, 255), 240);
  EXPECT_TRUE(guard_untouched());
}

TEST_F(GpworldDrawing, TheGearShowsAsArrowAndLetters) {
  board->draw_gear(canvas);
  EXPECT_EQ(at(8 + 3, 224 + 1), 243) << "the down arrow";
  EXPECT_EQ(at(8 + 1, 224 + 1), 0);
  EXPECT_EQ(at(16 + 1, 224 + 0), 1) << "L";
  EXPECT_EQ(at(24 + 2, 224 + 2), 1) << "O";
  // The gear starts at 0xFF, drawn as low; the press turns it to 0x00, drawn as high.
  press(SWITCH_BUTTON1);
  std::fill(picture.begin(), picture.end(), 0);
  board->draw_gear(canvas);
  EXPECT_EQ(at(8 + 3, 224 + 0), 235) << "the up arrow";
  EXPECT_EQ(at(16 + 2, 224 + 0), 1) << "H";
}

TEST_F(Gpworld, EveryRomsCrcIsLogged) {
  test_log::log_capture log;
  board->patch_roms();
  EXPECT_TRUE(test_log::logged("gpw_6162a.bin has CRC-32"));
  // One line for each ROM, so a change in the board's ROM list changes this count.
  EXPECT_EQ(test_log::logged_count("has CRC-32"), 17u);
}

}  // namespace
