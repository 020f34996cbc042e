// The astron family's memory map, switches and banks, its 8251 USART to the VIP-9500SG, the palette
// shared by sprites and tiles, and the run-length sprites clipped to the overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "driver_fixture.h"
#include "game/astron.h"
#include "machine/input.h"
#include "players/vip9500sg.h"
#include "video/palette.h"

namespace {

// Each class of the family with its protected state in reach.
template <class board_class>
class open_board : public board_class {
 public:
  // The base class depends on the template parameter, so its members are found only through
  // this->.
  Uint8* memory() { return this->mem; }
  Uint8* sprite_plane(int i) { return this->sprite_rom_[i]; }
  Uint8* tile_plane(int i) { return this->tile_rom_[i]; }
  Uint8* tile_prom() { return this->tile_color_prom_; }
  Uint8* bank(int i) { return this->banked_rom_[i]; }
  const std::vector<rom_entry>& roms() const { return this->rom_list(); }
  void cheat() { this->cheat_requested = true; }
  int nmi_line() const { return this->z80_.regs.nmi_line; }
  // Lowers the line by hand, so that a 1 seen afterwards must come from a new NMI.
  void clear_nmi() { this->z80_.set_nmi_line(0); }
  Uint8 ldp_input() const { return this->ldp_input_; }
  bool needs_update() const { return this->overlay_needs_update; }
  void clear_update() { this->overlay_needs_update = false; }
  Uint8 type() const { return this->game_type; }
};

// Runs the boards under test. Those made in a test stay alive until TearDown, so references to
// several can be used side by side, but only the latest one has its CPU running. TearDown stops
// the CPU before it destroys the boards.
class Astron : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    vip9500sg::module_reset();
    palette::reset();
    ASSERT_TRUE(palette::initialize(256));
  }
  void TearDown() override {
    cpu_shutdown();
    boards_.clear();
    vip9500sg::module_reset();
    palette::reset();
    DriverFixture::TearDown();
  }
  // Stops the CPU of the board before, then makes the new board the running game. The reference
  // stays valid: moving the unique_ptr, or growing the vector later, moves the pointer and not the
  // board.
  template <class board_class>
  open_board<board_class>& make() {
    cpu_shutdown();
    auto board = std::make_unique<open_board<board_class>>();
    auto& b = *board;
    boards_.push_back(std::move(board));
    run_as_game(b);
    return b;
  }

 private:
  std::vector<std::unique_ptr<game>> boards_;
};

TEST_F(Astron, EachGameHasItsNameTypeAndRomSet) {
  struct expected {
    game* board;
    const char* name;
    Uint8 type;
    size_t roms;
    const char* first_rom;
  };
  // All six boards are made before the first check, each stopping the CPU of the one before. That
  // is enough here, because the checks read only names, types, ROM lists and sound counts.
  const expected games[] = {
      {&make<astron>(), "astronp", 9, 14, "abp-ic03.bin"}, {&make<blazer>(), "blazer", 10, 16, "epr-5590.bin"},
      {&make<galaxyp>(), "galaxyp", 10, 16, "epr-5613.bin"}, {&make<astronh>(), "astron", 9, 14, "5473c"},
      {&make<galaxy>(), "galaxy", 10, 16, "gr5633.bin"},     {&make<cobraab>(), "cobraab", 9, 11, "ic-1.bin"},
  };
  for (const expected& e : games) {
    EXPECT_STREQ(e.board->get_short_name(), e.name);
    EXPECT_EQ(e.board->get_game_type(), e.type) << e.name;
    ASSERT_EQ(e.board->rom_list().size(), e.roms) << e.name;
    EXPECT_STREQ(e.board->rom_list()[0].filename, e.first_rom);
    EXPECT_EQ(e.board->get_num_sounds(), e.type == 9 ? 7u : 8u) << e.name;
  }
}

// The first bank goes into its bank and into the address space, where instructions are fetched.
TEST_F(Astron, TheFirstBankIsLoadedTwiceAndDataReadsFollowTheBankSwitch) {
  auto& b = make<astron>();
  const std::vector<rom_entry>& roms = b.roms();
  EXPECT_STREQ(roms[2].filename, "5284");
  EXPECT_STREQ(roms[2].dir, "astron");
  EXPECT_EQ(roms[2].buf, b.bank(0));
  EXPECT_STREQ(roms[3].filename, "5284");
  EXPECT_EQ(roms[3].buf, b.memory() + 0x8000);
  EXPECT_EQ(roms[0].dir, nullptr);

  // Three different values tell the sources apart: 0x11 for bank 0, 0x22 for bank 1 and 0x33 for
  // the memory image, which a data read at 0x8000 must not return.
  b.bank(0)[0] = 0x11;
  b.bank(1)[0] = 0x22;
  b.memory()[0x8000] = 0x33;
  EXPECT_EQ(b.cpu_mem_read(Uint16(0x8000)), 0x11);
  // The values 3 and 2 differ only in bit 0, and they select bank 1 and bank 0. Address 0x100
  // works as a bank port as well, while port 2 does not.
  b.port_write(0x01, 0x03);
  EXPECT_EQ(b.cpu_mem_read(Uint16(0x8000)), 0x22);
  b.port_write(0x02, 0x00);
  EXPECT_EQ(b.cpu_mem_read(Uint16(0x8000)), 0x22) << "port 2 is no bank switch";
  b.port_write(0x100, 0x02);
  EXPECT_EQ(b.cpu_mem_read(Uint16(0x8000)), 0x11);
  b.cpu_mem_write(Uint16(0x8000), 0x44);
  EXPECT_EQ(b.cpu_mem_read(Uint16(0x8000)), 0x11) << "a write changes only the memory image";
  EXPECT_EQ(b.memory()[0x8000], 0x44);
}

TEST_F(Astron, WritesAreStoredEverywhereAndTheTileAliasWritesBoth) {
  auto& b = make<astron>();
  b.cpu_mem_write(Uint16(0x1234), 0x55);
  EXPECT_EQ(b.cpu_mem_read(Uint16(0x1234)), 0x55);
  b.clear_update();
  // The alias works one way: a write to 0xF400 also lands 0x400 lower, at 0xF000, but the later
  // write to 0xF000 leaves 0xF400 as it was.
  b.cpu_mem_write(Uint16(0xF400), 0x12);
  EXPECT_EQ(b.memory()[0xF000], 0x12);
  EXPECT_EQ(b.memory()[0xF400], 0x12);
  EXPECT_TRUE(b.needs_update());
  b.cpu_mem_write(Uint16(0xF000), 0x34);
  EXPECT_EQ(b.memory()[0xF400], 0x12);
  // These four addresses read the switches and DIP banks instead of memory, so the zeros written
  // do not come back. Inputs are active low: with nothing pressed or set, all bits are 1.
  for (Uint16 a = 0xD000; a <= 0xD003; ++a) {
    b.cpu_mem_write(a, 0x00);
    EXPECT_EQ(b.cpu_mem_read(a), 0xFF) << a;
  }
  b.clear_update();
  b.cpu_mem_write(Uint16(0xE000), 0x0F);
  EXPECT_FALSE(b.needs_update()) << "a palette write waits for the IRQ";
  b.do_irq(0);
  EXPECT_EQ(z80_irq_line(), 1);
}

TEST_F(Astron, SwitchesClearTheirBitsAndCobraWiresStartTwoAndButtonTwoElsewhere) {
  auto& a = make<astron>();
  // Start 2 clears bit 6 of the byte at 0xD002: 0xFF becomes 0xBF.
  a.input_enable(SWITCH_START2, -1);
  EXPECT_EQ(a.cpu_mem_read(Uint16(0xD002)), 0xBF);
  // Button 2, button 3 and tilt have no effect on this board, so both switch bytes keep their
  // values.
  a.input_enable(SWITCH_BUTTON2, -1);
  a.input_enable(SWITCH_BUTTON3, -1);
  a.input_enable(SWITCH_TILT, -1);
  EXPECT_EQ(a.cpu_mem_read(Uint16(0xD002)), 0xBF);
  EXPECT_EQ(a.cpu_mem_read(Uint16(0xD003)), 0xFF);
  a.input_enable(SWITCH_UP, -1);
  a.input_enable(SWITCH_UP, -1);
  EXPECT_EQ(a.cpu_mem_read(Uint16(0xD003)), 0xF7);
  a.input_disable(SWITCH_UP, -1);
  EXPECT_EQ(a.cpu_mem_read(Uint16(0xD003)), 0xFF) << "presses are not counted";

  auto& c = make<cobraab>();
  // On cobra start 2 clears bit 5 instead, giving 0xDF. Button 2 then takes bit 6, where the other
  // board has start 2, and 0xDF becomes 0x9F.
  c.input_enable(SWITCH_START2, -1);
  EXPECT_EQ(c.cpu_mem_read(Uint16(0xD002)), 0xDF);
  c.input_enable(SWITCH_BUTTON2, -1);
  EXPECT_EQ(c.cpu_mem_read(Uint16(0xD002)), 0x9F);
}

TEST_F(Astron, DipBanksReadTheComplementOfTheOption) {
  auto& b = make<galaxy>();
  // The stored option 0x01 reads back inverted as 0xFE, and the second bank, not set yet, reads
  // 0xFF. Only banks 0 and 1 exist, so index 2 is refused and logged.
  EXPECT_TRUE(b.set_bank(0, 0x01));
  EXPECT_EQ(b.cpu_mem_read(Uint16(0xD000)), 0xFE);
  EXPECT_EQ(b.cpu_mem_read(Uint16(0xD001)), 0xFF);
  EXPECT_FALSE(b.set_bank(2, 0));
  EXPECT_TRUE(test_log::logged("ERROR: Bank specified is out of range!"));
}

TEST_F(Astron, CobraCheatPatchesOnlyWithTheFlag) {
  auto& b = make<cobraab>();
  // The three bytes start out non-zero so that the patch shows: zeros, which are NOPs to the Z80,
  // can then come only from patch_roms with the flag set.
  std::fill_n(b.memory() + 0x0865, 3, 0xC9);
  b.patch_roms();
  EXPECT_EQ(b.memory()[0x0865], 0xC9);
  b.cheat();
  b.patch_roms();
  EXPECT_EQ(b.memory()[0x0865], 0x00);
  EXPECT_EQ(b.memory()[0x0867], 0x00);
  EXPECT_TRUE(test_log::logged("Cobraab infinite lives cheat enabled!"));
}

// A board nothing has set yet starts from defined values, cobra's missing bank included.
TEST_F(Astron, UnsetStateStartsDefined) {
  auto& c = make<cobraab>();
  EXPECT_EQ(c.ldp_input(), 0);
  EXPECT_FALSE(c.tx_enabled());
  EXPECT_FALSE(c.rx_enabled());
  EXPECT_TRUE(std::all_of(c.bank(0), c.bank(0) + 0x4000, [](Uint8 v) { return v == 0; }));
  // The last byte of the window: 0xBFFF - 0x8000 = 0x3FFF, the end of the 0x4000-byte bank checked
  // above.
  EXPECT_EQ(c.cpu_mem_read(Uint16(0xBFFF)), 0);
}

// The LD-V1000 exchange runs only while bit 6 of the control byte is set: the output latch is sent
// and the answer read back at every NMI.
TEST_F(Astron, TheLdv1000LatchesMoveOnlyWhileTheProgramAllowsNmis) {
  auto& b = make<astron>();
  b.cpu_mem_write(Uint16(0xC800), 0xFF);
  // Both addresses reach the same latch, so 0x3F replaces 0xFF and is what the player gets at the
  // first NMI that is let through.
  b.cpu_mem_write(Uint16(0xCFFF), 0x3F);  // the window holds one byte
  b.do_nmi();
  EXPECT_EQ(b.nmi_line(), 0);
  // The control byte's bit 6 is still clear, so do_nmi has moved nothing and the answer latch
  // holds its starting value.
  EXPECT_EQ(b.cpu_mem_read(Uint16(0xCC01)), 0);
  b.cpu_mem_write(Uint16(0xD801), 0x40);
  b.do_nmi();
  EXPECT_EQ(b.nmi_line(), 1);
  EXPECT_EQ(b.cpu_mem_read(Uint16(0xC800)), 0x7C) << "the player took the digit: its handshake bit is clear";
  EXPECT_EQ(b.cpu_mem_read(Uint16(0xCC01)), b.cpu_mem_read(Uint16(0xC800)));
}

// Runs a board whose player hangs on the 8251, with bit 6 of the control byte set so that NMIs can
// be raised. Data goes through 0xC800 and control and status share 0xC801. In the status, bit 0
// means the transmitter can take a byte and bit 1 that a received byte waits to be read.
class Usart : public Astron {
 protected:
  void SetUp() override {
    Astron::SetUp();
    board = &make<astronh>();
    board->cpu_mem_write(Uint16(0xD801), 0x40);
  }
  Uint8 status() { return board->cpu_mem_read(Uint16(0xC801)); }
  void control(Uint8 v) { board->cpu_mem_write(Uint16(0xC801), v); }
  open_board<astronh>* board = nullptr;
};

TEST_F(Usart, ModeThenCommandEnablesBothSidesAndTheFreeTransmitterRaisesAnNmiAtOnce) {
  EXPECT_FALSE(board->usart_command_mode());
  // The first control write after a reset is taken as the mode; the writes after it are commands.
  control(0x4E);
  EXPECT_TRUE(board->usart_command_mode());
  EXPECT_EQ(board->nmi_line(), 0);
  // Bit 0 enables the transmitter and bit 2 the receiver. The transmitter has nothing to send, so
  // it is ready at once and raises the NMI without waiting for do_nmi.
  control(0x05);
  EXPECT_TRUE(board->tx_enabled());
  EXPECT_TRUE(board->rx_enabled());
  EXPECT_EQ(status(), 0x01);
  EXPECT_EQ(board->nmi_line(), 1);
  board->clear_nmi();
  control(0x05);
  EXPECT_EQ(board->nmi_line(), 0) << "an enabled transmitter enabled again raises nothing";
  EXPECT_EQ(status(), 0x01);
  // Bit 6 of a command is the 8251's internal reset, so the next write counts as a mode again.
  control(0x40);
  EXPECT_FALSE(board->usart_command_mode());
  // The same value that was a command above is a mode here. It is logged as unsupported, yet the
  // chip still moves on to command state.
  control(0x05);
  EXPECT_TRUE(test_log::logged("8251 attempted to initialize with mode 5 - unsupported"));
  EXPECT_TRUE(board->usart_command_mode());
}

TEST_F(Usart, EachServiceMovesOneByteEachWayReceiverFirst) {
  control(0x4E);
  control(0x05);
  board->clear_nmi();
  // The player answers both bytes with their own code and bit 7 set: 'n' is 0x6E and comes back as
  // 0xEE, 'h' is 0x68 and comes back as 0xE8.
  board->cpu_mem_write(Uint16(0xC800), 'n');  // answered 0xEE
  // Sending a byte takes the ready bit away until a later service gives it back.
  EXPECT_EQ(status(), 0x00);
  board->cpu_mem_write(Uint16(0xC802), 'h');  // answered 0xE8
  board->do_nmi();
  EXPECT_EQ(status(), 0x02) << "the answer first";
  EXPECT_EQ(board->nmi_line(), 1);
  board->clear_nmi();
  // The receiver still holds an unread byte, so this service goes to the transmitter and sets its
  // ready bit: 0x02 becomes 0x03.
  board->do_nmi();
  EXPECT_EQ(status(), 0x03) << "the second answer waits for the first to be read";
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xC800)), 0xEE);
  EXPECT_EQ(status(), 0x01);
  board->do_nmi();
  EXPECT_EQ(status(), 0x03);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xC800)), 0xE8);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xC800)), 0x00) << "nothing queued";
  EXPECT_EQ(status(), 0x01);
}

TEST_F(Usart, AClosedReceiverHidesAnswersAndNmisNeedTheControlBit) {
  control(0x4E);
  control(0x01);
  // The answer to this byte is queued, but only the transmitter is enabled, so it stays out of the
  // status until the receiver is opened below.
  board->cpu_mem_write(Uint16(0xC800), 'n');
  board->cpu_mem_write(Uint16(0xD801), 0x00);
  board->clear_nmi();
  board->do_nmi();
  EXPECT_EQ(status(), 0x01) << "the service goes on to the transmitter";
  EXPECT_EQ(board->nmi_line(), 0) << "the program has NMIs off";
  // The transmitter became ready while NMIs were off. With NMIs back on there is nothing new to
  // service, so the line stays low.
  board->cpu_mem_write(Uint16(0xD801), 0x40);
  board->do_nmi();
  EXPECT_EQ(board->nmi_line(), 0) << "nothing is remembered for it";
  // Opens the receiver and closes the transmitter, whose ready bit drops out of the status. The
  // next service can then deliver the answer queued earlier.
  control(0x04);
  EXPECT_EQ(status(), 0x00);
  board->do_nmi();
  EXPECT_EQ(status(), 0x02);
}

// The USART's mode-or-command state is each board's own: a second board starts in mode state
// whatever the first was left in.
TEST_F(Usart, EveryBoardStartsItsUsartInModeState) {
  control(0x4E);
  ASSERT_TRUE(board->usart_command_mode());
  auto& next = make<galaxy>();
  EXPECT_FALSE(next.usart_command_mode());
}

// The palette: sprite pixel values keep their indices, tile colours get slots no sprite uses.
class AstronPalette : public Astron {
 protected:
  // Sprite pairs whose pixels give the values `used` (and 0 for the rest of the planes).
  static void mark_sprite_colours(open_board<astron>& b, const std::vector<Uint8>& used) {
    for (size_t i = 0; i < used.size(); ++i) {
      // Plane 0 holds the low four bits of a pair's two pixels and plane 1 the high four.
      // Multiplying by 0x11 puts the same digit in both halves, so both pixels get the value: 0x13
      // becomes 0x33 and 0x11.
      b.sprite_plane(0)[i] = Uint8((used[i] & 0x0F) * 0x11);
      b.sprite_plane(1)[i] = Uint8((used[i] >> 4) * 0x11);
    }
  }
  static SDL_Color colour(unsigned index) { return palette::colors().at(index); }
};

TEST_F(AstronPalette, TileColoursTakeTheFreeSlotsAndTileColourZeroIsTheBackground) {
  auto& b = make<astron>();
  // With 0, 1 and 3 taken by sprites, the free indices are 2, 4, 5 and up. The background gets 2,
  // and the tile colours follow in PROM order: 0x07 gets 4 and 0xC0 gets 5.
  mark_sprite_colours(b, {0x00, 0x01, 0x03});
  b.tile_prom()[0] = 0x00;
  b.tile_prom()[1] = 0x07;  // red 7: red word 14
  b.tile_prom()[2] = 0xC0;  // blue 3: blue word 12
  b.palette_calculate();
  ASSERT_TRUE(b.palette_compressed());
  EXPECT_EQ(b.transparent_index(), 2) << "the first index no sprite uses";
  EXPECT_EQ(b.tile_colour_slot(0x07), 4);
  EXPECT_EQ(b.tile_colour_slot(0xC0), 5);
  EXPECT_EQ(colour(4).r, 241);
  EXPECT_EQ(colour(5).b, 210);
  EXPECT_EQ(colour(2).a, 0);
  EXPECT_EQ(colour(0).a, 255) << "index 0 is a sprite colour and opaque";
}

TEST_F(AstronPalette, MoreThan254ColoursAreNotCompressed) {
  test_log::log_capture log(plog::debug);
  // One case on each side of the limit: 126 + 128 = 254 colours still fit, while 127 + 128 = 255
  // do not.
  for (unsigned sprite_colours : {126u, 127u}) {
    auto& b = make<astron>();
    std::vector<Uint8> used;
    for (unsigned i = 0; i < sprite_colours; ++i) used.push_back(Uint8(i));
    mark_sprite_colours(b, used);
    // The values are all different and include 0, so tile colour zero counts towards the 128.
    for (unsigned k = 0; k < 128; ++k) b.tile_prom()[k] = Uint8(k);  // 128 tile colours
    b.palette_calculate();
    EXPECT_EQ(b.palette_compressed(), sprite_colours + 128 <= 254) << sprite_colours;
  }
  EXPECT_TRUE(test_log::logged("total used colors 0xff - cannot compress palette!"));
  EXPECT_TRUE(test_log::logged("total used colors 0xfe - compressing palette"));
}

TEST_F(AstronPalette, TheIrqGivesSpriteColoursTheirPaletteRamWords) {
  auto& b = make<astron>();
  mark_sprite_colours(b, {0x00, 0x10});
  b.palette_calculate();
  // Each colour has a two-byte word, low byte first, so colour 0x10 lies at 0xE020. The word
  // 0xF18F holds red 15 in its lowest four bits, then green 8, then blue 1.
  b.cpu_mem_write(Uint16(0xE000 + 2 * 0x10), 0x8F);
  b.cpu_mem_write(Uint16(0xE001 + 2 * 0x10), 0xF1);  // the high four bits are ignored
  b.do_irq(0);
  EXPECT_EQ(colour(0x10).r, 255);
  EXPECT_EQ(colour(0x10).g, 143);
  EXPECT_EQ(colour(0x10).b, 14);
}

// Sprites on a 256 x 256 picture.
class AstronSprites : public Astron {
 protected:
  void SetUp() override {
    Astron::SetUp();
    board = &make<astron>();
    // A line of a sprite ends at a pair of 0xFF pixels. With the planes full of them, a line stops
    // right after the pairs a test puts in.
    std::fill_n(board->sprite_plane(0), 0x8000, 0xFF);
    std::fill_n(board->sprite_plane(1), 0x8000, 0xFF);
  }
  // Sprite n: top, bottom, 9-bit x, stride and source address.
  void sprite(int n, int top, int bottom, int x, Uint16 stride, Uint16 source) {
    // A sprite record takes 16 bytes, and its words are stored low byte first. The ninth bit of x
    // goes into byte 3: 0x1FF is stored as 0xFF and 0x01.
    Uint8* s = board->memory() + 0xC000 + 16 * n;
    s[0] = Uint8(top);
    s[1] = Uint8(bottom);
    s[2] = Uint8(x);
    s[3] = Uint8(x >> 8);
    s[4] = Uint8(stride);
    s[5] = Uint8(stride >> 8);
    s[6] = Uint8(source);
    s[7] = Uint8(source >> 8);
  }
  // Pair `at` of the planes: its left pixel `left` and right pixel `right`.
  void pair(unsigned at, Uint8 left, Uint8 right) {
    // Left 0x21 and right 0x43 are stored as 0x13 in plane 0, the low digits, and as 0x24 in plane
    // 1, the high ones.
    board->sprite_plane(0)[at] = Uint8(left << 4 | (right & 0x0F));
    board->sprite_plane(1)[at] = Uint8((left & 0xF0) | right >> 4);
  }
  void draw() {
    // Cleared on each call, so that drawn() counts only the pixels of the latest drawing.
    std::fill(picture.begin(), picture.end(), 0);
    board->draw_sprites(canvas);
  }
  Uint8 at(int x, int y) const { return picture[size_t(y) * 256 + size_t(x)]; }
  size_t drawn() const { return size_t(std::count_if(picture.begin(), picture.end(), [](Uint8 p) { return p != 0; })); }

  open_board<astron>* board = nullptr;
  // Must stay declared before canvas, which takes its data pointer: members are initialised in
  // declaration order. Resizing it later would leave the canvas pointing at freed memory.
  std::vector<Uint8> picture = std::vector<Uint8>(256 * 256);
  indexed_canvas canvas{picture.data(), 256, 256, 256};
};

TEST_F(AstronSprites, ALineStartsThreePixelsLeftOfItsXAndReadsFromSourcePlusStride) {
  pair(0x101, 0x21, 0x43);
  // Top 9 and bottom 10 give a single line, row 10: the top row itself is not drawn. Its pairs
  // start at 0x100 + 1 = 0x101, and x 3 puts the first pixel in column 0.
  sprite(0, 9, 10, 3, 1, 0x100);
  draw();
  EXPECT_EQ(at(0, 10), 0x21);
  EXPECT_EQ(at(1, 10), 0x43);
  EXPECT_EQ(drawn(), 2u);
  // The position is a linear offset: 10 * 256 + 0 - 3 = 2557, which is row 9, column 253.
  sprite(0, 9, 10, 0, 1, 0x100);
  draw();
  EXPECT_EQ(at(253, 9), 0x21) << "x 0 starts on the line above";
}

TEST_F(AstronSprites, MirroredLinesReadBackwardsWithThePixelsSwapped) {
  pair(0x200, 0x11, 0x22);
  pair(0x1FF, 0x33, 0x44);
  // The top bit of the source asks for mirroring and the rest is the address. With stride 0 the
  // line starts at pair 0x200 and goes down to 0x1FF, then ends at the 0xFF pair below it.
  sprite(0, 19, 20, 13, 0, 0x8200);
  draw();
  EXPECT_EQ(at(10, 20), 0x22);
  EXPECT_EQ(at(11, 20), 0x11);
  EXPECT_EQ(at(12, 20), 0x44);
  EXPECT_EQ(at(13, 20), 0x33);
}

TEST_F(AstronSprites, EmptyAndUndrawnSpritesDrawNothing) {
  // All three sprites would read this pair, at 0x10 + 1 = 0x11, so an empty picture shows that
  // they were skipped and not merely blank.
  pair(0x11, 0x55, 0x55);
  sprite(0, 10, 10, 40, 1, 0x10);   // bottom equals top
  sprite(1, 10, 0, 40, 1, 0x10);    // bottom 0
  sprite(32, 10, 11, 40, 1, 0x10);  // beyond the 32 drawn
  draw();
  EXPECT_EQ(drawn(), 0u);
}

// The 9-bit x and lines without an end pair run far past the picture: the linear offsets wrap
// onto later rows and stop at the picture's end, and a line with no end pair stops after the
// longest row the canvas walks.
TEST_F(AstronSprites, LinesPastTheEdgesAndWithoutAnEndPairStayInThePicture) {
  // The 64 extra bytes lie past the picture the canvas knows of, so a write beyond its end changes
  // an 0xEE.
  std::vector<Uint8> guarded(256 * 256 + 64, 0xEE);
  indexed_canvas bounded(guarded.data(), 256, 256, 256);
  // Both planes are filled with pixels of value 0x11, which leaves no end pair anywhere to stop a
  // line.
  std::fill_n(board->sprite_plane(0), 0x8000, 0x11);
  std::fill_n(board->sprite_plane(1), 0x8000, 0x11);
  // Row 254 starts at 254 * 256 + 511 - 3 = 65532 and has room for four pixels before the end at
  // 65536. Row 255 would start at 65788, already outside.
  sprite(0, 250, 255, 0x1FF, 1, 0);
  sprite(1, 0, 1, 100, 0, 0);
  board->draw_sprites(bounded);
  EXPECT_TRUE(std::all_of(guarded.begin() + 256 * 256, guarded.end(), [](Uint8 v) { return v == 0xEE; }));
  EXPECT_EQ(guarded[size_t(1) * 256 + 97], 0x11) << "the unended line is drawn from its start";
  EXPECT_EQ(guarded[size_t(255) * 256 + 255], 0x11);
}

TEST_F(AstronSprites, TilesLieOverSpritesWhereTheirPromColourIsNotZero) {
  pair(0x01, 0x09, 0x09);
  sprite(0, 0, 1, 3, 1, 0);
  board->tile_plane(0)[8 * 8 + 1] = 0x80;  // code 8, line 1: only pixel 0 has value 1
  // Code 8 belongs to colour group 1, whose PROM bytes start at 4, so pixel value 1 takes its
  // colour from byte 5.
  board->tile_prom()[4 + 1] = 0x07;
  board->memory()[0xF000] = 8;
  // Sprites go first, because the tiles are laid over what is already in the picture.
  draw();
  board->draw_tiles(canvas);
  EXPECT_EQ(at(0, 1), 0x07) << "uncompressed: the PROM value itself";
  EXPECT_EQ(at(1, 1), 0x09) << "value 0 of group 1 is PROM byte 4, 0: the sprite shows";
  board->memory()[0xD801] = 0x20;
  // The second colour set starts 128 bytes into the PROM, so the same pixel now reads byte 133.
  // The tiles are drawn again over the uncleared picture, and the new colour replaces the old one.
  board->tile_prom()[128 + 4 + 1] = 0x38;
  board->draw_tiles(canvas);
  EXPECT_EQ(at(0, 1), 0x38) << "bit 5 of the control byte picks the second colour set";
}

}  // namespace
