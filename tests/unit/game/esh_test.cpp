// The Esh board's ports, switches, beeper, versions, colour PROM and tile drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "driver_fixture.h"
#include "game/esh.h"
#include "machine/input.h"
#include "players/ldv1000.h"
#include "ground/quit_flag.h"

namespace {

// The driver with its ROM destinations and protected fields in reach.
class test_esh : public esh {
 public:
  Uint8* rom(int i) { return rom_list()[i].buf; }
  const std::vector<rom_entry>& roms() const { return rom_list(); }
  Uint8* memory() { return mem; }
  void cheat() { cheat_requested = true; }
  bool needs_update() const { return overlay_needs_update; }
  void clear_update() { overlay_needs_update = false; }
  // The LD-V1000's strobe edges, at the board's cycle count (1 asserted, 0 released; status line
  // first).
  struct edge {
    Uint64 cycle;
    bool status_line, asserted;
  };
  std::vector<edge> edges;
  void set_ldv1000_strobe(bool status_line, bool asserted) override {
    edges.push_back({cpu_get_total_cycles(0), status_line, asserted});
  }
};

class Esh : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    board = std::make_unique<test_esh>();
    run_as_game(*board);
  }
  void TearDown() override {
    cpu_shutdown();
    board.reset();
    DriverFixture::TearDown();
  }
  std::unique_ptr<test_esh> board;
};

TEST_F(Esh, PortsAnswerAsTheBoardWiresThem) {
  EXPECT_EQ(board->port_read(0xF2), 0xFF);
  EXPECT_EQ(board->port_read(0x12F3), 0xFF) << "only the low byte of the port counts";
  EXPECT_EQ(board->port_read(0xF6), 0x00);
  board->input_enable(SWITCH_COIN1, -1);
  EXPECT_EQ(board->port_read(0xF0), 0xFE);
  board->input_disable(SWITCH_COIN1, -1);
  EXPECT_EQ(board->port_read(0xF0), 0xFF);
  board->input_enable(SWITCH_START2, -1);
  EXPECT_EQ(board->port_read(0xF0), 0xFF);
  EXPECT_EQ(board->port_read(0xF1), 0xFF);
  board->input_enable(SWITCH_BUTTON1, -1);
  board->input_enable(SWITCH_LEFT, -1);
  EXPECT_EQ(board->port_read(0xF1), 0xEB);
}

TEST_F(Esh, TheBeepSoundsOnEverySixtySecondWriteOfThisRun) {
  for (int i = 0; i < 61; ++i) board->port_write(0xF5, 0x02);
  board->port_write(0xF5, 0x00);  // bit 1 clear: not counted
  EXPECT_EQ(board->beep_count(), 61u);
  board->port_write(0xF5, 0x02);
  EXPECT_EQ(board->beep_count(), 0u) << "the 62nd write beeps and starts the count again";
  board->port_write(0xF5, 0x02);
  EXPECT_EQ(board->beep_count(), 1u);

  // A new run counts from 0 again.
  cpu_shutdown();
  board = std::make_unique<test_esh>();
  run_as_game(*board);
  EXPECT_EQ(board->beep_count(), 0u);
}

// The bank is bit 7 of every pixel, so a change of bank asks for a repaint at once.
TEST_F(Esh, BitThreeOfTheBeeperPortChoosesThePaletteBankAndShowsItAtOnce) {
  board->clear_update();
  board->port_write(0xF5, 0x08);
  EXPECT_EQ(board->palette_bank(), 1);
  EXPECT_TRUE(board->needs_update());
  board->clear_update();
  board->port_write(0xF5, 0x0A);
  EXPECT_FALSE(board->needs_update()) << "the same bank again";
  board->port_write(0xF5, 0x02);
  EXPECT_EQ(board->palette_bank(), 0);
  EXPECT_TRUE(board->needs_update());
}

TEST_F(Esh, VideoRamWritesAskForARepaint) {
  for (Uint16 address : {0xF000, 0xF7FF}) {
    board->clear_update();
    board->cpu_mem_write(address, 1);
    EXPECT_TRUE(board->needs_update()) << address;
  }
  board->clear_update();
  board->cpu_mem_write(Uint16(0xF800), 1);
  EXPECT_FALSE(board->needs_update());
  EXPECT_EQ(board->memory()[0xF800], 1);
}

TEST_F(Esh, ColourPromBytesBecomeResistorWeightedColours) {
  EXPECT_EQ(esh::prom_colour(0x00), 0u);
  EXPECT_EQ(esh::prom_colour(0x7F), 0xF6F6FFu);  // (255, 246, 246)
  EXPECT_EQ(esh::prom_colour(0x01), 152u);
  EXPECT_EQ(esh::prom_colour(0x08), 185u << 8);
}

TEST_F(Esh, VersionsSwapTheProgramRomsOnly) {
  board->set_version(7);
  EXPECT_STREQ(board->get_short_name(), "esh");
  board->set_version(6);
  EXPECT_STREQ(board->get_short_name(), "eshfix7alt2");
  EXPECT_STREQ(board->roms()[0].filename, "h8_alt2.bin");
  EXPECT_STREQ(board->roms()[0].dir, "eshalt2");
  EXPECT_STREQ(board->roms()[1].filename, "f8_is2-fixed.bin");
  EXPECT_STREQ(board->roms()[2].dir, "esh");
  EXPECT_EQ(board->roms()[1].buf, board->memory() + 0x2000);
  EXPECT_EQ(board->roms().size(), 8u);
}

TEST_F(Esh, TheCheatPatchesTheLivesCounter) {
  board->cheat();
  board->patch_roms();
  EXPECT_EQ(board->memory()[0x0CBC], 0x00);
  EXPECT_EQ(board->memory()[0x0CBD], 0x18);
}

TEST_F(Esh, BatteryRamDefaultsAreInPlace) {
  EXPECT_EQ(board->memory()[0xE463], 5);
  EXPECT_EQ(board->memory()[0xE465], 1);
}

// A tile at (1, 2) of character 1 (bank 0) or 257 (bank 1); plane 0 all ones, plane 2 alternate
// bits, so pixel k is 1 | 4 on even columns.
struct tile_case {
  const char* name;
  Uint8 attribute;
  int phase;  // blink phase at the drawing
  std::vector<int> blank_rows;
};

class EshTiles : public Esh, public ::testing::WithParamInterface<tile_case> {};

TEST_P(EshTiles, AreDrawnInTheirColourAndBlinkPhase) {
  const tile_case& c = GetParam();
  for (int character : {1, 257}) {
    std::fill_n(board->rom(2) + 8 * character, 8, 0xFF);
    std::fill_n(board->rom(4) + 8 * character, 8, 0xAA);
  }
  board->memory()[0xF000 + 32 * 2 + 1] = 1;
  board->memory()[0xF400 + 32 * 2 + 1] = c.attribute;
  board->clear_update();  // no repaint through the video output here
  for (int i = 0; i < c.phase; ++i) board->do_irq(0);
  std::vector<Uint8> picture(256 * 256, 0xEE);
  indexed_canvas canvas(picture.data(), 256, 256, 256);
  board->draw_tiles(canvas);
  const Uint8 colour = c.attribute & 0x0F;
  for (int j = 0; j < 8; ++j) {
    const bool blank = colour == 0 || std::count(c.blank_rows.begin(), c.blank_rows.end(), j) > 0;
    for (int k = 0; k < 8; ++k) {
      const Uint8 p = blank ? 0 : Uint8(k % 2 == 0 ? 5 : 1);
      EXPECT_EQ(picture[size_t(16 + j) * 256 + 8 + k], Uint8(colour << 3 | p)) << "row " << j << " pixel " << k;
    }
  }
  EXPECT_EQ(picture[0], 0) << "the tiles around it are blank in colour 0";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EshTiles,
    ::testing::Values(tile_case{"plain", 0x05, 0, {}}, tile_case{"bank 1", 0x15, 0, {}},
                      tile_case{"colour 0", 0x10, 0, {}}, tile_case{"bit 7 early", 0x85, 6, {}},
                      tile_case{"bit 7 late", 0x85, 7, {0, 1, 2, 3, 4, 5, 6, 7}},
                      tile_case{"bit 6 early", 0x45, 2, {}}, tile_case{"bit 6 late", 0x45, 3, {0, 2, 4, 6}}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

// The player's strobe chain in the board's own cycles: at 3.072 MHz its steps of 27.1, 500, 26, 54
// and 25 microseconds are 83, 1536, 80, 166 and 77 cycles. The board leaves the player's vertical
// blank to the game base, so the player's vertical blank alone starts no chain on it.
TEST_F(Esh, TheStrobeChainRunsInTheBoardsCyclesAndItsVblankStartsNone) {
  cpu_init();
  ASSERT_EQ(cpu_get_hz(0), 3072000u);
  ldv1000::reset();  // the intervals are taken from CPU 0's clock
  cpu_record* z80 = cpu_find(0);
  ASSERT_NE(z80, nullptr);

  board->vblank();
  EXPECT_EQ(z80->event_countdown, 0u) << "the board's vertical blank arms nothing";

  ldv1000::report_vsync();
  EXPECT_EQ(z80->event_countdown, 83u);
  struct step {
    intptr_t step;
    Uint32 next;
  };
  // Each step arms the next: status strobe on after the wait, off, command strobe on, off.
  for (const step& st : {step{1, 1536}, step{2, 80}, step{4, 166}, step{8, 77}}) {
    ldv1000::event_callback(reinterpret_cast<void*>(st.step));
    EXPECT_EQ(z80->event_countdown, st.next) << "after step " << st.step;
  }
  ldv1000::event_callback(reinterpret_cast<void*>(intptr_t(16)));
  board->edges.clear();

  // Run through the scheduler: the Z80 runs NOPs (4 cycles each), so each step may land up to 3
  // cycles late, and the lateness adds up along the chain.
  ldv1000::report_vsync();
  machine_fakes::test_clock().quit_at = machine_fakes::test_clock().now + 1;
  cpu_execute();
  quit_flag_clear();
  machine_fakes::test_clock().quit_at = UINT64_MAX;
  ASSERT_EQ(board->edges.size(), 4u);
  const Uint64 due[4] = {83 + 1536, 83 + 1536 + 80, 83 + 1536 + 80 + 166, 83 + 1536 + 80 + 166 + 77};
  const bool status_line[4] = {true, true, false, false}, asserted[4] = {true, false, true, false};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_GE(board->edges[i].cycle, due[i]) << i;
    EXPECT_LE(board->edges[i].cycle, due[i] + 3 * (i + 2)) << i;
    EXPECT_EQ(board->edges[i].status_line, status_line[i]) << i;
    EXPECT_EQ(board->edges[i].asserted, asserted[i]) << i;
  }
}

}  // namespace
