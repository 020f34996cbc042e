// The badlands boards' interrupt gates, DIP banks, presets, lamp, switches, maps, palette and
// character window, with the driver made as the factory makes it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "board_fixture.h"
#include "overlay_probe.h"
#include "game/badlands.h"
#include "machine/cpu.h"
#include "machine/input.h"
#include "platform/sdl3.h"
#include "video/palette.h"

namespace {

// Opens the driver's protected members to the tests. `read` and `write` go through the board's own
// address decoding, while `memory` looks at the bytes behind it, so a test can tell a decoded read
// from a stored value. The character and PROM buffers are found by position, entries 2 and 3 of
// the ROM list, so reordering that list breaks the drawing and palette tests.
template <class board_type>
class test_board : public board_type {
 public:
  Uint8* memory() { return this->mem; }
  bool needs_update() const { return this->overlay_needs_update; }
  Uint8* characters() { return this->rom_list()[2].buf; }
  Uint8* prom() { return this->rom_list()[3].buf; }
  void prefer(bool on) { this->prefer_samples = on; }
  Uint8 read(Uint16 a) { return this->cpu_mem_read(a); }
  void write(Uint16 a, Uint8 v) { this->cpu_mem_write(a, v); }
};

using Badlands = board_fixture<test_board<badlands>>;
using Badlandp = board_fixture<test_board<badlandp>>;

// The scheduler's requests reach the 6809 only through the enables; badlandp's are always on.
template <class board_type>
void expect_interrupts(board_type& board, bool reach) {
  cpu_init();
  board.do_nmi();
  board.do_irq(0);
  board.do_irq(1);
  // The outcome is read from the core's pending flags, so no handler has to run. The assertion
  // returns from this helper only; a calling test would carry on after a null core.
  auto* cpu = dynamic_cast<m6809_cpu*>(cpu_find(0)->core);
  ASSERT_NE(cpu, nullptr);
  EXPECT_EQ(cpu->nmi_pending() != 0, reach);
  EXPECT_EQ(cpu->irq_pending() != 0, reach);
  EXPECT_EQ(cpu->firq_pending() != 0, reach);
}

// The disabled case has to come first, since the three writes leave every gate open. Values 1, 2
// and 0xFF all count as on, and the enables outlast the `cpu_init()` at the start of the second
// check.
TEST_F(Badlands, InterruptsWaitForTheirEnables) {
  expect_interrupts(*board, false);
  board->write(0x1004, 1);
  board->write(0x1006, 2);
  board->write(0x1007, 0xFF);
  expect_interrupts(*board, true);
  board->do_irq(2);
  EXPECT_TRUE(test_log::logged("Invalid IRQ set"));
}

TEST_F(Badlandp, InterruptsAreAlwaysOn) { expect_interrupts(*board, true); }

TEST_F(Badlands, BanksAndPresets) {
  EXPECT_EQ(board->read(0x0000), 0x7D) << "DIP bank 1 reads at the tone chip's address";
  EXPECT_EQ(board->read(0x0800), 0xFF);
  // A bank is stored as the complement of the value given: 0x82 reads back as 0x7D, and 0x01 in
  // bank 0 as 0xFE.
  EXPECT_TRUE(board->set_bank(1, 0x82));
  EXPECT_EQ(board->read(0x0000), 0x7D);
  EXPECT_TRUE(board->set_bank(0, 0x01));
  EXPECT_EQ(board->read(0x0800), 0xFE);
  EXPECT_FALSE(board->set_bank(2, 0));
  EXPECT_TRUE(test_log::logged("ERROR: Bank specified is out of range!"));
  // Comparing line counts shows that preset 3 passes without a word in the log.
  const size_t lines = test_log::captured_lines().size();
  board->set_preset(3);
  EXPECT_EQ(test_log::captured_lines().size(), lines);
  EXPECT_FALSE(board->handle_cmdline_arg("-spritelite")) << "badlandp's option only";
}

// Any nonzero value lights the lamp, so 5 followed by 7 is no change. The last check relies on the
// fixture having cleared the redraw flag in its SetUp.
TEST_F(Badlands, TheLampActsOnChangesOnly) {
  board->set_preset(1);
  board->write(0x1000, 5);
  EXPECT_TRUE(board->lamp_lit());
  board->write(0x1000, 7);
  EXPECT_TRUE(board->lamp_lit());
  board->write(0x1000, 0);
  EXPECT_FALSE(board->lamp_lit());
  EXPECT_FALSE(board->needs_update()) << "the lamp alone asks for no redraw";
}

// A game that leaves its lamp on does not keep the next game's lamp from lighting.
TEST_F(Badlands, EveryRunStartsWithTheLampOff) {
  board->write(0x1000, 1);
  // Same order as the fixture's TearDown and SetUp: the global pointer goes first, then the board
  // it points to, and the modules are reset while no board exists.
  active_game = nullptr;
  board.reset();
  module_reset::reset_engine_modules();
  board = std::make_unique<test_board<badlands>>();
  active_game = board.get();
  board->set_preset(1);
  board->write(0x1000, 1);
  EXPECT_TRUE(board->lamp_lit());
}

// Switches are active low. Start 2 and button 2 both pull bit 4, 0xFF to 0xEF, so a release may
// raise the bit only when the other switch is up as well.
TEST_F(Badlands, SwitchesSharingABitHoldItUntilBothAreReleased) {
  board->input_enable(SWITCH_START2, -1);
  board->input_enable(SWITCH_BUTTON2, -1);
  EXPECT_EQ(board->read(0x1800), 0xEF);
  board->input_disable(SWITCH_START2, -1);
  EXPECT_EQ(board->read(0x1800), 0xEF) << "button 2 still holds the bit";
  board->input_disable(SWITCH_BUTTON2, -1);
  board->input_enable(SWITCH_COIN1, -1);
  board->input_enable(SWITCH_SERVICE, -1);
  board->input_enable(SWITCH_TEST, -1);
  EXPECT_EQ(board->read(0x1800), 0xFA);
  board->input_enable(SWITCH_UP, -1);
  EXPECT_TRUE(test_log::logged("bug in move enable"));
}

TEST_F(Badlands, WithSamplesPreferredTheToneChipIsOnlyLogged) {
  board->prefer(true);
  board->write(0x0000, 0x01);
  EXPECT_TRUE(test_log::logged("Write to 0 with 1"));
  board->write(0x1800, 0xE7);
  // Looked up in memory directly, because a read of 0x1800 returns the switches instead of the
  // stored byte.
  EXPECT_EQ(board->memory()[0x1800], 0xE7) << "stored as memory too";
}

TEST_F(Badlandp, ItsMapLogsWhatItDoesNotDecode) {
  board->write(0xC000, 0x12);
  EXPECT_EQ(board->read(0xC000), 0x12);
  EXPECT_TRUE(test_log::logged("Write to c000 with 12"));
  EXPECT_EQ(board->read(0x1000), 0xDF);
  EXPECT_EQ(board->read(0x0C00), 0xFF);
  board->write(0x2005, 1);
  EXPECT_TRUE(board->needs_update());
  // The option is matched without regard to case; another test passes it in lower case.
  EXPECT_TRUE(board->handle_cmdline_arg("-SpriteLite"));
  EXPECT_FALSE(board->handle_cmdline_arg("-other"));
}

// The PROM bytes must be in place before `init_video()`, which builds the colours. Bits 0-2 give
// red, 3-5 green and 6-7 blue: 0x07 is full red, and 0x80, the upper blue bit alone, gives 0x97.
TEST_F(Badlands, ThePaletteComesFromTheProm) {
  board->prom()[1] = 0xFF;
  board->prom()[2] = 0x07;
  board->prom()[3] = 0x80;
  ASSERT_TRUE(board->init_video());
  EXPECT_EQ(palette_rgb(1), 0xFFFFDEu);
  EXPECT_EQ(palette_rgb(2), 0xFF0000u);
  EXPECT_EQ(palette_rgb(3), 0x000097u);
  EXPECT_EQ(palette::colors()[3].a, 255);
}

TEST_F(Badlandp, SpriteLiteMakesColourThreeClear) {
  ASSERT_TRUE(board->handle_cmdline_arg("-spritelite"));
  ASSERT_TRUE(board->init_video());
  EXPECT_EQ(palette::colors()[3].a, 0);
  EXPECT_EQ(palette::colors()[0].a, 0);
  EXPECT_EQ(palette::colors()[4].a, 255);
}

// A character takes 32 bytes at four bits a pixel, so filling it with 0x11 makes every pixel
// colour 1. The window is 40 by 30 cells: map column 45, row 31 ends at x (45 - 6) * 8 + 7 = 319
// and y (31 - 2) * 8 + 7 = 239.
TEST_F(Badlands, TheWindowShowsMapRowsTwoOnAndTheLampText) {
  ASSERT_TRUE(board->init_video());
  Uint8* chars = board->characters();
  std::memset(chars + 32 * 1, 0x11, 32);  // character 1: colour 1
  std::memset(chars + 32 * 2, 0x22, 32);  // character 2: colour 2
  // These codes are made solid in colour 3 so that a lamp text cell can be recognised from one
  // pixel.
  for (Uint8 c : {10, 0x33, 0x28, 0x2F, 0x34}) std::memset(chars + 32 * c, 0x33, 32);
  Uint8* m = board->memory();
  m[0x4000 + 1 * 64 + 6] = 2;   // map row 1: never shown
  m[0x4000 + 2 * 64 + 6] = 1;   // map row 2, column 6: window cell (0, 0)
  m[0x4000 + 31 * 64 + 45] = 2;  // the last cell of the window
  redraw_overlay(*board);
  EXPECT_EQ(overlay_pixel(*board, 0, 0), 1);
  EXPECT_EQ(overlay_pixel(*board, 319, 239), 2);
  EXPECT_EQ(overlay_pixel(*board, 8, 0), 0);
  board->set_preset(1);
  board->write(0x1000, 1);
  redraw_overlay(*board);
  for (int x : {224, 240, 272, 288}) EXPECT_EQ(overlay_pixel(*board, x, 8), 3) << x;
  EXPECT_EQ(overlay_pixel(*board, 280, 8), 0) << "a blank cell before the right marker";
  EXPECT_EQ(overlay_pixel(*board, 224, 16), 0) << "badlands' text lies in rows 8-15";
}

}  // namespace
