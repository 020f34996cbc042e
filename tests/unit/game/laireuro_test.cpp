// The laireuro driver's board logic without a run: its memory map, the colour register and ace
// mode, the coin release of the display tick, the IM2 vectors of its interrupt lines, its ROM sets
// and switch banks, and its character screen.
#include "game/laireuro.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "board_fixture.h"
#include "cpu/z80/z80.h"
#include "game/cliff.h"
#include "game/indexed_canvas.h"
#include "game/laireuro_screen.h"
#include "machine/cpu.h"
#include "support/scheduled_cpu.h"
#include "machine/input.h"
#include "support/case_names.h"
#include "support/log_capture.h"

namespace {

using Laireuro = board_fixture<laireuro>;
using Aceeuro = board_fixture<aceeuro>;

// laireuro runs its Z80 in 100 slices a millisecond; the next game loaded in the same process
// starts from one slice again, as every game not asking for more expects.
TEST_F(Laireuro, TheNextGameLoadedDoesNotKeepItsHundredSlices) {
  // The pointer is dereferenced on the next line, so a missing CPU has to end the test here.
  ASSERT_NE(cpu_find(0), nullptr);
  // The division is in whole numbers, as the driver's own slice must be: 3579545 / 100 is 35795,
  // and 35795 / 1000 leaves 35 cycles.
  EXPECT_EQ(cpu_find(0)->cycles_per_slice, 3579545u / 100 / 1000);

  // The global pointer is cleared before the board it points to is destroyed, and the engine
  // modules are reset before the next game registers its CPU.
  active_game = nullptr;
  board.reset();
  module_reset::reset_engine_modules();
  auto next = std::make_unique<cliff>();
  ASSERT_NE(cpu_find(0), nullptr);
  EXPECT_EQ(cpu_find(0)->cycles_per_slice, 4000u) << "cliff's 4 MHz Z80 in one slice a millisecond";
  next.reset();
}

// The two input ports idle with their lines high. 0xE090 gives switch bank A and 0xE09F bank B,
// the same value the version cases below read at 0xE098, so bank B answers at more than one
// address.
TEST_F(Laireuro, ReadsTheInputsAndSwitchesAndUnmappedAddressesFromMemory) {
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xE088)), 0x3F) << "port B's top bits read 0";
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xE080)), 0xFF);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xE090)), 0x16);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xE09F)), 0xF6);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xE000)), 0);

  // An address with no device behind it logs both accesses and reads as 0, so the 0x55 must not
  // turn up again.
  board->cpu_mem_write(Uint16(0xA800), 0x55);
  EXPECT_TRUE(test_log::logged("Unmapped write to a800 with 55"));
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xA800)), 0) << "the write was lost";
  EXPECT_TRUE(test_log::logged("Unmapped read from a800"));

  // The fixture leaves the program ROM zeroed, so reading 0 afterwards shows that the write was
  // dropped and not merely logged.
  board->cpu_mem_write(Uint16(0x1234), 0x77);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0x1234)), 0);
  EXPECT_TRUE(test_log::logged("ERROR: WRITE TO MAIN ROM at 1234 with 77"));

  // An ordinary RAM address is the counterpart to the two cases above: here the value has to come
  // back.
  board->cpu_mem_write(Uint16(0xA123), 0x42);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xA123)), 0x42);
}

// Inputs are active low. LEFT clears bit 2 of 0xE080 (0xFF becomes 0xFB) and START2 clears bit 1
// of 0xE088 (0x3F becomes 0x3D); releasing LEFT sets its bit again. TILT has no bit on this board
// and is only logged.
TEST_F(Laireuro, InputsClearAndSetTheirBits) {
  board->input_enable(SWITCH_LEFT, -1);
  board->input_enable(SWITCH_START2, -1);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xE080)), 0xFB);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xE088)), 0x3D);
  board->input_disable(SWITCH_LEFT, -1);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xE080)), 0xFF);
  board->input_enable(SWITCH_TILT, -1);
  EXPECT_TRUE(test_log::logged("Error, bug in move enable"));
}

TEST_F(Laireuro, VideoRamWritesNeedARepaint) {
  board->cpu_mem_write(Uint16(0xC100), 0x41);
  EXPECT_TRUE(board->get_video_overlay_needs_update());
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xC100)), 0x41);
}

// The substitution happens once. Writing 5 then 0 leaves 5 in the register and switches ace mode
// on; with ace mode on, the next 0 is stored as it is.
TEST_F(Laireuro, TheFirstZeroAfterAFiveIsKeptAsFiveAndTurnsAceModeOn) {
  board->cpu_mem_write(Uint16(0xE028), 5);
  EXPECT_FALSE(board->ace_mode());
  board->cpu_mem_write(Uint16(0xE028), 0);
  EXPECT_EQ(board->colour_register(), 5);
  EXPECT_TRUE(board->ace_mode());
  board->cpu_mem_write(Uint16(0xE028), 0);
  EXPECT_EQ(board->colour_register(), 0);
  EXPECT_TRUE(board->get_video_overlay_needs_update());
}

// Ace mode is on from the start in this set, so the zero after the five is stored at once. Its
// switch bank A differs from laireuro's in the top two bits: 0xD6 against 0x16.
TEST_F(Aceeuro, KeepsEveryColourAsWritten) {
  EXPECT_TRUE(board->ace_mode());
  board->cpu_mem_write(Uint16(0xE028), 5);
  board->cpu_mem_write(Uint16(0xE028), 0);
  EXPECT_EQ(board->colour_register(), 0);
  EXPECT_STREQ(board->get_short_name(), "aceeuro");
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xE090)), 0xD6);
}

// The first release comes at the seventh tick after the start, then every sixth, whether or not
// the switch is still held.
TEST_F(Laireuro, CoinsAreReleasedEverySixthDisplayTick) {
  // Coin 1 is bit 2 of 0xE088 and reads 0 while held.
  auto coin1_held = [&] { return (board->cpu_mem_read(Uint16(0xE088)) & 0x04) == 0; };
  board->input_enable(SWITCH_COIN1, -1);
  std::vector<int> releases;
  for (int tick = 1; tick <= 20; ++tick) {
    board->do_nmi();
    if (!coin1_held()) {
      releases.push_back(tick);
      // Pressing again in the tick of the release shows that the interval runs on its own: a count
      // restarted by the press would not keep the releases six ticks apart.
      board->input_enable(SWITCH_COIN1, -1);  // pressed again at once
    }
  }
  EXPECT_EQ(releases, (std::vector<int>{7, 13, 19}));
}

// The vector sent is the base plus twice the channel number: 0xE0 + 2 * 3 = 0xE6. A vector word
// has bit 0 clear, which is how the CTC tells it from a control word.
TEST_F(Laireuro, CtcInterruptsCarryTheirChannelInTheVector) {
  board->port_write(0x00, 0xE0);  // vector
  board->port_write(0x03, 0xA5);  // channel 3: interrupt, timer 256, time constant follows
  // The control word announced a time constant, so this byte is taken as one although its bit 0 is
  // clear. Port 3 reads it back at the end of the test.
  board->port_write(0x03, 0x10);
  board->do_irq(3);
  EXPECT_EQ(board->interrupt_vector(), 0xE6);
  EXPECT_EQ(scheduled_cpu<z80_cpu>(0)->regs.irq_line, 1);
  EXPECT_EQ(laireuro::irq_acknowledge(board.get(), 0), 0xE6);
  EXPECT_EQ(scheduled_cpu<z80_cpu>(0)->regs.irq_line, 0) << "the acknowledge clears the line";
  board->do_irq(1);
  EXPECT_EQ(scheduled_cpu<z80_cpu>(0)->regs.irq_line, 0) << "channel 1 has no interrupt enabled";
  EXPECT_EQ(board->port_read(0x03), 0x10);
}

TEST_F(Laireuro, SerialTicksAlternateBetweenTransmitAndReceive) {
  board->port_write(0x83, 0x02);
  board->port_write(0x83, 0x40);  // DART vector 0x40
  auto tick = [&] {
    // Dropping the line first makes the result belong to this tick alone; -1 stands for no
    // interrupt raised.
    scheduled_cpu<z80_cpu>(0)->set_irq_line(0);
    board->do_irq(2);
    return scheduled_cpu<z80_cpu>(0)->regs.irq_line == 1 ? int(board->interrupt_vector()) : -1;
  };
  // Transmit interrupts off and no reply: nothing either way.
  EXPECT_EQ(tick(), -1);
  EXPECT_EQ(tick(), -1);
  // DART registers are written in two steps: the first byte selects the register, the second goes
  // into it. Here register 1 receives the transmit interrupt bit.
  board->port_write(0x81, 0x01);
  board->port_write(0x81, 0x02);  // transmit interrupts on
  EXPECT_EQ(tick(), 0x48);
  EXPECT_EQ(tick(), -1) << "receive phase, no reply";
  for (Uint8 byte : {Uint8(','), Uint8('1'), Uint8(0x0D)}) board->port_write(0x80, byte);  // "S" CR answers
  EXPECT_EQ(tick(), 0x48);
  // One reply byte is offered in each receive phase, and the CPU must read it from port 0x80
  // before the next one can follow.
  EXPECT_EQ(tick(), 0x4C);
  EXPECT_EQ(board->port_read(0x80), 'S');
  EXPECT_EQ(tick(), 0x48);
  EXPECT_EQ(tick(), 0x4C);
  EXPECT_EQ(board->port_read(0x80), 0x0D);
  EXPECT_EQ(tick(), 0x48);
  EXPECT_EQ(tick(), -1) << "every reply byte read";
}

TEST_F(Laireuro, CtcAndSerialOnLineTwoTheSerialVectorWins) {
  board->port_write(0x00, 0x20);
  board->port_write(0x02, 0xC5);  // channel 2: interrupt, counter, time constant follows
  board->port_write(0x02, 13);
  board->port_write(0x83, 0x02);
  board->port_write(0x83, 0x40);
  board->port_write(0x81, 0x01);
  board->port_write(0x81, 0x02);
  board->do_irq(2);
  EXPECT_EQ(board->interrupt_vector(), 0x48);
  // The line is lowered by hand, as no CPU acknowledges it here.
  scheduled_cpu<z80_cpu>(0)->set_irq_line(0);
  board->do_irq(2);  // receive phase, nothing to read: the CTC's vector stands
  EXPECT_EQ(board->interrupt_vector(), 0x24);
}

// One -version value with the set name and the two switch banks expected after it, as read at
// 0xE090 and 0xE098.
struct version_case {
  const char* name;
  int version;
  const char* short_name;
  Uint8 dip_a, dip_b;
};
// The refused version 4 expects the same values as version 1, which shows that a refusal leaves
// the set and its switches alone.
const version_case kVersions[] = {
    {"one keeps the laireuro set", 1, "laireuro", 0x16, 0xF6},
    {"two is lair_ita", 2, "lair_ita", 0xDF, 0xEF},
    {"three is lair_d2", 3, "lair_d2", 0xFF, 0xFF},
    {"four is refused", 4, "laireuro", 0x16, 0xF6},
};

class LaireuroVersions : public board_fixture<laireuro>, public ::testing::WithParamInterface<version_case> {};

TEST_P(LaireuroVersions, ChooseTheSetAndItsSwitches) {
  const version_case& v = GetParam();
  board->set_version(v.version);
  EXPECT_STREQ(board->get_short_name(), v.short_name);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xE090)), v.dip_a);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xE098)), v.dip_b);
  if (v.version == 4) {
    EXPECT_TRUE(test_log::logged("Unsupported -version parameter, ignoring..."));
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, LaireuroVersions, ::testing::ValuesIn(kVersions), test_names::by_name());

// A switch that is on reads as 0: bank 1 set to 0x0F reads 0xF0, bank 0 set to 0x01 reads 0xFE. A
// third bank is refused with false and a log line.
TEST_F(Laireuro, BanksAreTheSwitchesInverted) {
  EXPECT_TRUE(board->set_bank(1, 0x0F));
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xE098)), 0xF0);
  EXPECT_TRUE(board->set_bank(0, 0x01));
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xE090)), 0xFE);
  EXPECT_FALSE(board->set_bank(2, 0x00));
  EXPECT_TRUE(test_log::logged("ERROR: Bank specified is out of range!"));
}

// The version replaces aceeuro's own switches too: 0xD6 becomes the 0xDF that laireuro also gets
// for version 2.
TEST_F(Aceeuro, VersionTwoIsLairItaWithItsSwitches) {
  board->set_version(2);
  EXPECT_STREQ(board->get_short_name(), "lair_ita");
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xE090)), 0xDF);
}

// The character screen.
class LaireuroScreen : public ::testing::Test {
 protected:
  std::array<uint8_t, 0x800> vram{};
  std::array<uint8_t, laireuro_screen::char_rom_size> rom{};
  // Prefilled with 0xEE, a value no expectation uses, so a pixel the drawing skips is noticed.
  std::vector<uint8_t> picture = std::vector<uint8_t>(laireuro_screen::width * laireuro_screen::height, 0xEE);
  uint8_t at(unsigned x, unsigned y) const { return picture[y * laireuro_screen::width + x]; }
  void draw(uint8_t colour_register) {
    indexed_canvas canvas(picture.data(), laireuro_screen::width, laireuro_screen::height, laireuro_screen::width);
    laireuro_screen::draw(vram.data(), rom.data(), colour_register, canvas);
  }
};

// Values up to 8 pass unchanged; above that only the low three bits count, so 0x0B gives 3 and
// 0xFF gives 7.
TEST_F(LaireuroScreen, AttributesAboveEightKeepTheirColourBits) {
  EXPECT_EQ(laireuro_screen::attribute_colour(3), 3);
  EXPECT_EQ(laireuro_screen::attribute_colour(8), 8);
  EXPECT_EQ(laireuro_screen::attribute_colour(0x0B), 3);
  EXPECT_EQ(laireuro_screen::attribute_colour(0xFF), 7);
}

TEST_F(LaireuroScreen, CellsComeFromVideoRamAndTheChosenRomHalf) {
  // Cell (1, 2): code 3, attribute 0x0E (colour 6). Its row 0 pattern sets the leftmost pixel in
  // the lower half and the eighth in the upper half.
  const unsigned cell = 0x43 + 2 * 1 + 64 * 2;
  // A cell is two bytes, code then attribute, and a row is 64 bytes: 0x43 + 2 + 128 = 0xC5.
  vram[cell] = 3;
  vram[cell + 1] = 0x0E;
  // Each character has 16 pattern bytes, one a row, and bit 0 is the leftmost pixel. The upper
  // half of the ROM starts at 0x1000.
  rom[3 * 16] = 0x01;
  rom[0x1000 + 3 * 16] = 0x80;
  // A cell is 20 x 32 picture pixels: eight doubled pixels plus four of spacing across, sixteen
  // doubled rows down.
  const unsigned x0 = 20 * 1, y0 = 32 * 2;

  draw(0x04);  // on, lower half, blue background
  EXPECT_EQ(at(x0, y0), 6);
  EXPECT_EQ(at(x0 + 1, y0 + 1), 6) << "each source pixel is 2 x 2";
  EXPECT_EQ(at(x0 + 2, y0), 4);
  EXPECT_EQ(at(x0 + 18, y0), 4) << "spacing pixels are background";

  // Bit 1 of the register picks the upper half, where the set pixel is the eighth: 7 * 2 = 14
  // pixels in.
  draw(0x06);  // on, upper half, black background
  EXPECT_EQ(at(x0, y0), 0);
  EXPECT_EQ(at(x0 + 14, y0), 6);

  draw(0x00);  // off: everything transparent
  for (unsigned y = 0; y < laireuro_screen::height; y += 7)
    for (unsigned x = 0; x < laireuro_screen::width; x += 5) ASSERT_EQ(at(x, y), laireuro_screen::transparent);
}

// With empty video RAM both corners must show the background 4; a leftover 0xEE would mean the
// cells and margins do not reach the edge.
TEST_F(LaireuroScreen, FillsThePictureExactly) {
  draw(0x04);
  EXPECT_EQ(at(0, 0), 4);
  EXPECT_EQ(at(laireuro_screen::width - 1, laireuro_screen::height - 1), 4);
}

}  // namespace
