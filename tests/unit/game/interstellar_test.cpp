// The interstellar board's three memory and port maps, the latch and coin handshakes with their
// NMIs, the switches and banks, the palette and the sprites and characters clipped to the overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "overlay_driver_fixture.h"
#include "game/interstellar.h"
#include "machine/input.h"
#include "video/palette.h"

namespace {

// Opens the board's memories, character planes and colour PROMs to the tests, which plant bytes
// there directly because the board's write handler refuses ROM addresses.
class open_interstellar : public interstellar {
 public:
  Uint8* memory(Uint8 cpu) { return cpu == main_cpu ? mem : cpu == sound_cpu ? sound_cpu_mem_ : ldp_cpu_mem_; }
  Uint8* plane(int i) { return char_planes_[i]; }
  Uint8* prom(int i) { return color_proms_[i]; }
};

constexpr Uint8 kMain = interstellar::main_cpu, kSound = interstellar::sound_cpu, kLdp = interstellar::ldp_cpu;

class Interstellar : public OverlayDriverFixture<open_interstellar> {
 protected:
  // The result of cpu_find is used unchecked, so the id must be one of the three CPUs the board
  // adds.
  static Uint32 pending_nmis(Uint8 cpu) { return cpu_find(cpu)->pending_nmi; }
};

TEST_F(Interstellar, ThreeZ80sWithIrqsOnTheMainAndLdpCpusOnly) {
  for (Uint8 id : {kMain, kSound, kLdp}) {
    ASSERT_NE(cpu_find(id), nullptr);
    EXPECT_EQ(cpu_get_hz(id), 3072000u);
    EXPECT_EQ(cpu_find(id)->nmi_period, 0.0);
  }
  EXPECT_GT(cpu_find(kMain)->irq_period[0], 16.0);
  EXPECT_EQ(cpu_find(kSound)->irq_period[0], 0.0);
  EXPECT_GT(cpu_find(kLdp)->irq_period[0], 16.0);
  // Integer division: 3072000 / 5 is 614400, and / 1000 gives 614 cycles, with the fraction
  // dropped.
  EXPECT_EQ(cpu_find(kMain)->cycles_per_slice, 3072000u / 5 / 1000);
  EXPECT_EQ(board->rom_list().size(), 13u);
  // The destination pointers show that entry 5 loads into the sound CPU's memory and entry 6 into
  // the LDP CPU's, not into the main CPU's.
  EXPECT_EQ(board->rom_list()[5].buf, board->memory(kSound));
  EXPECT_EQ(board->rom_list()[6].buf, board->memory(kLdp));
}

TEST_F(Interstellar, EachCpuHasItsOwnMemoryMap) {
  test_log::log_capture log(plog::debug);
  // An address outside the map is logged but still stored, so the read returns 0x5A and leaves a
  // log line of its own.
  board->write(kMain, 0xB200, 0x5A);
  EXPECT_EQ(board->read(kMain, 0xB200), 0x5A);
  EXPECT_TRUE(test_log::logged("CPU 0: Unsupported Memory Write-> b200 with 5a"));
  EXPECT_TRUE(test_log::logged("CPU 0: Unsupported Memory Read-> b200"));
  // Planted behind the handler's back; the write through the board must then leave 0x11 standing.
  board->memory(kMain)[0x1000] = 0x11;
  board->write(kMain, 0x1000, 0x22);
  EXPECT_EQ(board->read(kMain, 0x1000), 0x11) << "ROM";
  board->memory(kSound)[0x0010] = 0x33;
  board->write(kSound, 0x0010, 0x44);
  EXPECT_EQ(board->read(kSound, 0x0010), 0x33);
  board->write(kSound, 0x4000, 0x45);
  EXPECT_EQ(board->memory(kSound)[0x4000], 0x45);
  EXPECT_EQ(board->memory(kMain)[0x4000], 0x00) << "the CPUs' address spaces are their own";
  board->write(kLdp, 0x1800, 0x66);
  EXPECT_EQ(board->read(kLdp, 0x1800), 0x66);
  // 0x17FF is the last address below the LDP CPU's RAM: the write is dropped and the read still
  // gives 0.
  board->write(kLdp, 0x17FF, 0x77);
  EXPECT_EQ(board->read(kLdp, 0x17FF), 0x00);
  // Ids 0 to 2 are taken, so 3 names no CPU: the read gives 0 and logs an error instead of
  // touching a memory.
  EXPECT_EQ(board->read(3, 0), 0);
  EXPECT_TRUE(test_log::logged("cpu_mem_read from invalid CPU!"));
}

// Each latch raises one NMI on its CPU once that CPU armed it; reading never clears it.
TEST_F(Interstellar, LatchesRaiseOneNmiPerArming) {
  board->out(kMain, 0x00, 0x11);
  EXPECT_EQ(pending_nmis(kSound), 0u) << "not armed: only the latch changes";
  EXPECT_EQ(board->in(kSound, 0x01), 0);  // arms
  board->out(kMain, 0x00, 0x22);
  // The write of 0x22 used up the arming, so this one replaces the latch without a second NMI: one
  // is pending, and the latch reads 0x33.
  board->out(kMain, 0x00, 0x33);
  EXPECT_EQ(pending_nmis(kSound), 1u);
  EXPECT_EQ(board->in(kSound, 0x00), 0x33);
  EXPECT_EQ(board->in(kSound, 0x00), 0x33);

  // The LDP CPU arms at port 2 and reads its latch at port 1; on the sound CPU these are ports 1
  // and 0.
  board->in(kLdp, 0x02);
  board->out(kMain, 0x1205, 0x44);  // port 5: only the low byte counts
  EXPECT_EQ(pending_nmis(kLdp), 1u);
  EXPECT_EQ(board->in(kLdp, 0x01), 0x44);
  board->out(kLdp, 0x01, 0x55);
  EXPECT_EQ(board->in(kMain, 0x05), 0x55);
  EXPECT_EQ(pending_nmis(kMain), 0u) << "the LDP Z80's replies raise nothing";
}

TEST_F(Interstellar, RepeatedTrafficIsLoggedOnce) {
  test_log::log_capture log(plog::debug);
  for (int i = 0; i < 5; ++i) board->in(kLdp, 0x00);
  EXPECT_EQ(test_log::logged_count("LDP Z80 Read fc from LD-V1000"), 1u);
  board->out(kMain, 0x02, 0x99);
  // The one line is still the LDP read from the loop above, so the write to port 2 added none.
  EXPECT_EQ(log.lines().size(), 1u) << "port 2 takes writes silently";
  board->out(kMain, 0x01, 0x99);
  board->out(kSound, 0x00, 0x99);
  EXPECT_TRUE(test_log::logged("CPU 0: Unsupported Port Output-> 1:99"));
  EXPECT_TRUE(test_log::logged("CPU 1: Unsupported Port Output-> 0:99"));
}

TEST_F(Interstellar, ACoinRaisesAnNmiOnlyAfterTheMainCpuArmedIt) {
  // Both coin bits idle high. Coin 1 pulls bit 5 low, 0x30 to 0x10, and coin 2 pulls bit 4 low,
  // 0x30 to 0x20.
  EXPECT_EQ(board->in(kMain, 0x03), 0x30);
  board->input_enable(SWITCH_COIN1, -1);
  EXPECT_EQ(board->in(kMain, 0x03), 0x10);
  EXPECT_EQ(pending_nmis(kMain), 0u);
  board->input_disable(SWITCH_COIN1, -1);
  // This write arms the coin NMI; the press before it changed only the port bit. Coin 1 is
  // released first so that the next enable is a new press.
  board->out(kMain, 0x03, 0x00);
  board->input_enable(SWITCH_COIN1, -1);
  EXPECT_EQ(pending_nmis(kMain), 1u);
  board->input_disable(SWITCH_COIN1, -1);
  board->input_enable(SWITCH_COIN2, -1);
  EXPECT_EQ(pending_nmis(kMain), 1u) << "one arming, one NMI";
  EXPECT_EQ(board->in(kMain, 0x03), 0x20);
}

TEST_F(Interstellar, SwitchesAndBanks) {
  EXPECT_EQ(board->in(kMain, 0x00), 0x00);
  EXPECT_EQ(board->in(kMain, 0x02), 0x00);
  // These four switches have no bit on this board, so both ports must keep their idle values.
  for (Uint8 ignored : {SWITCH_BUTTON3, SWITCH_SERVICE, SWITCH_SKILL1, SWITCH_SKILL3}) board->input_enable(ignored, -1);
  EXPECT_EQ(board->in(kMain, 0x00), 0x00);
  EXPECT_EQ(board->in(kMain, 0x03), 0x30);
  board->input_enable(SWITCH_UP, -1);
  board->input_enable(SWITCH_BUTTON2, -1);
  board->input_enable(SWITCH_START1, -1);
  // Here a pressed switch sets its bit: up is 0x04 and button 2 is 0x20. Start 1 adds 0x80 to port
  // 3's idle 0x30.
  EXPECT_EQ(board->in(kMain, 0x00), 0x24);
  EXPECT_EQ(board->in(kMain, 0x03), 0xB0);
  board->input_disable(SWITCH_UP, -1);
  EXPECT_EQ(board->in(kMain, 0x00), 0x20);

  // The five set bits are spread over two ports: two land in bits 6 and 7 of port 2, three in bits
  // 0 to 2 of port 3. The mask on port 3 hides start 1, which is still held, and the coin bits.
  EXPECT_TRUE(board->set_bank(1, 0x1F));
  EXPECT_EQ(board->in(kMain, 0x02), 0xC0);
  EXPECT_EQ(board->in(kMain, 0x03) & 0x07, 0x07);
  EXPECT_TRUE(board->set_bank(1, 0x00));
  EXPECT_EQ(board->in(kMain, 0x02), 0xC0) << "a bank only sets switches";
  EXPECT_TRUE(board->set_bank(0, 0xFF));
  EXPECT_EQ(board->in(kMain, 0x02), 0xFF);
  EXPECT_FALSE(board->set_bank(2, 0));
}

TEST_F(Interstellar, PromsBackgroundAndTransparency) {
  // PROMs 0, 1 and 2 hold red, green and blue. The four bits are weighted, not scaled evenly: 0x01
  // gives 14 where an even scale would give 17, and 0x08 gives 143 instead of 136.
  board->prom(0)[1] = 0x0F;
  board->prom(0)[2] = 0xFF;
  board->prom(1)[2] = 0x01;
  board->prom(2)[2] = 0x08;
  board->palette_calculate();
  const auto colour = [](unsigned i) { return palette::colors().at(i); };
  EXPECT_EQ(colour(1).r, 255);
  EXPECT_EQ(colour(2).r, 255) << "the high four bits are ignored";
  EXPECT_EQ(colour(2).g, 14);
  EXPECT_EQ(colour(2).b, 143);
  board->out(kMain, 0x04, 0xFF);
  EXPECT_EQ(colour(0).r, 255);
  EXPECT_EQ(colour(0).g, 255);
  EXPECT_EQ(colour(0).b, 222);
  EXPECT_EQ(colour(0).a, 0) << "transparent until the LDP Z80 says otherwise";
  // Cleared by hand so that only the port write below can have set it again.
  board->set_video_overlay_needs_update(false);
  board->out(kLdp, 0x03, 0x01);
  EXPECT_EQ(colour(0).a, 255);
  EXPECT_TRUE(board->get_video_overlay_needs_update()) << "the change is handed over at the next IRQ";
  board->out(kLdp, 0x03, 0x00);
  EXPECT_EQ(colour(0).a, 0);
}

class InterstellarDrawing : public Interstellar {
 protected:
  void SetUp() override {
    Interstellar::SetUp();
    // Tiles 4-7 (sprite code 1): pixel value k + 1 in column k of every row except 7, which is 0.
    for (int tile = 4; tile < 8; ++tile)
      for (int r = 0; r < 8; ++r) {
        // A pixel adds up its bits from the three planes, with column 0 in bit 7. Column 2 is set
        // in planes 0 and 1 only, so its value is 1 + 2 = 3; column 7 is clear in all three.
        board->plane(0)[8 * tile + r] = 0xAA;  // columns 0, 2, 4, 6: value 1 from plane 0
        board->plane(1)[8 * tile + r] = 0x66;  // columns 1, 2, 5, 6: value 2 from plane 1
        board->plane(2)[8 * tile + r] = 0x1E;  // columns 3-6: value 4 from plane 2
      }
  }
  void sprite(int n, Uint8 y, Uint8 code, Uint8 attributes, Uint8 x) {
    // The sprite list starts at 0xB000 with four bytes per entry, so entry 1 lies at 0xB004.
    Uint8* e = board->memory(kMain) + 0xB000 + 4 * n;
    e[0] = y;
    e[1] = code;
    e[2] = attributes;
    e[3] = x;
  }
  void draw() {
    // Cleared before each drawing, or drawn() would also count pixels left from the picture
    // before.
    std::fill(picture.begin(), picture.end(), 0);
    board->draw(canvas);
  }
  Uint8 at(int x, int y) const { return picture[size_t(y) * 256 + size_t(x)]; }
  size_t drawn() const { return size_t(std::count_if(picture.begin(), picture.end(), [](Uint8 p) { return p; })); }
  // Must stay declared before canvas, which takes its data pointer on construction, and must not
  // be resized afterwards.
  std::vector<Uint8> picture = std::vector<Uint8>(256 * 256);
  indexed_canvas canvas{picture.data(), 256, 256, 256};
};

// Column k of the test tiles has this value.
constexpr Uint8 kColumn[8] = {1, 2, 3, 4, 5, 6, 7, 0};

TEST_F(InterstellarDrawing, EmptyEntriesDrawNothing) {
  // Each entry is valid but for one field: y of 0, code of 0xFF, x of 0xFF. Any one of them alone
  // must hide the sprite.
  sprite(0, 0, 1, 0, 40);
  sprite(1, 100, 0xFF, 0, 40);
  sprite(2, 100, 1, 0, 0xFF);
  draw();
  EXPECT_EQ(drawn(), 0u);
}

TEST_F(InterstellarDrawing, SpritesAreClippedAtEveryEdge) {
  sprite(0, 250, 1, 0x03, 40);  // top row -10
  draw();
  // The attribute 3 picks a group of eight colours, so column 0 gives 3 * 8 + 1 = 25; column 7 has
  // value 0 and leaves the background.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(at(40 + k, 0), kColumn[k] ? 3 * 8 + kColumn[k] : 0) << k;
  EXPECT_EQ(at(40, 6), 0) << "rows 0 to 5 only";
  // Six of the sixteen rows remain, and each has two columns of value 0, one per tile: 6 * (16 -
  // 2) = 84 pixels.
  EXPECT_EQ(drawn(), size_t(6 * 14));

  // Only four columns of the right tiles fit, 252 to 255; the other four would lie at 256 and
  // beyond.
  sprite(0, 100, 1, 0x00, 244);  // the right tiles at 252
  draw();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(at(252 + k, 140), kColumn[k]) << k;
  sprite(0, 100, 1, 0x40, 244);  // mirrored: the left tiles at 252, read from their right
  draw();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(at(252 + k, 140), kColumn[7 - k]) << k;
}

TEST_F(InterstellarDrawing, LowerEntriesLieOnTopAndCharactersOverBoth) {
  // At x 52 entry 0 is in its column 2 (value 3, group 1) and entry 1 in its column 0. At x 57
  // entry 0 reaches column 7, so entry 1's column 5 shows, value 6 in group 2.
  sprite(0, 100, 1, 0x01, 50);
  sprite(1, 100, 1, 0x02, 52);
  draw();
  EXPECT_EQ(at(52, 140), 8 + 3) << "entry 0 is drawn last, over entry 1";
  EXPECT_EQ(at(57, 140), 16 + 6) << "entry 0's pixel of value 0 shows entry 1";
  // The cell is row 17, column 6 of a grid 32 wide and covers x 48 to 55, y 136 to 143. Codes
  // start at 0xA800, colours at 0xAC00.
  board->memory(kMain)[0xA800 + 32 * (140 / 8) + 50 / 8] = 4;  // character 4 over the sprites
  board->memory(kMain)[0xAC00 + 32 * (140 / 8) + 50 / 8] = 0xF3;
  draw();
  EXPECT_EQ(at(48, 140), 3 * 8 + 1) << "colour bytes 0xF3 and 0x03 are one group";
  EXPECT_EQ(at(55, 140), 8 + 6) << "a character pixel of value 0 shows the sprite";
}

}  // namespace
