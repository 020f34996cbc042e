// The Thayer's Quest board: its ports, the COP421 handshake, subtitles, the keyboard in both
// forms and the pad's coin; a spoken phrase holding the board's clock.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "../sound/sound_fixture.h"
#include "cpu/cop421/state.h"
#include "driver_fixture.h"
#include "game/thayers.h"
#include "machine/controls.h"
#include "machine/input.h"
#include "ground/quit_flag.h"
#include "sound/sound.h"
#include "sound/speech/ssi263.h"
#include "support/paths.h"
#include "scoreboard/scoreboard.h"

namespace {

class test_thayers : public thayers {
 public:
  Uint8* memory() { return mem; }
  bool alt() const { return alt_held; }
};

class Thayers : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    board = std::make_unique<test_thayers>();
    run_as_game(*board);
  }
  void TearDown() override {
    cpu_shutdown();
    board.reset();
    DriverFixture::TearDown();
  }
  // The COP421's D output, as its OBD instruction drives it.
  void cop_d(Uint8 d) {
    cop421::state& s = scheduled_cpu<cop421_cpu>(1)->registers();
    s.ports.write_d(s.ports.board, d);
  }
  void clear_irq() { scheduled_cpu<z80_cpu>(0)->set_irq_line(0); }
  std::unique_ptr<test_thayers> board;
};

TEST_F(Thayers, CoinAndStrobePortCarriesTheBankAndTheCoins) {
  EXPECT_EQ(board->port_read(0xF1), 0xFF);
  EXPECT_TRUE(board->set_bank(1, 0x05));
  EXPECT_EQ(board->port_read(0xF1), 0xFA);
  EXPECT_FALSE(board->set_bank(2, 0));
  board->input_enable(SWITCH_COIN1, -1);  // the pad's coin
  EXPECT_EQ(board->port_read(0xF1), 0xEA);
  board->input_disable(SWITCH_COIN1, -1);
  EXPECT_EQ(board->port_read(0xF1), 0xFA);
}

TEST_F(Thayers, StatusAndKeyPortsFollowTheHandshake) {
  EXPECT_EQ(board->port_read(0x40), 0x3F);
  board->port_write(0xC0, 0);
  EXPECT_EQ(board->port_read(0x40), 0x3F);
  EXPECT_EQ(board->port_read(0x80), 0);
  clear_irq();
  cop_d(3);
  EXPECT_EQ(board->port_read(0x40), 0x3F);
  EXPECT_EQ(z80_irq_line(), 0) << "D with both bits set raises nothing";
  cop_d(0);
  EXPECT_EQ(board->port_read(0x40), 0x0F);
  EXPECT_EQ(z80_irq_line(), 1);
  board->port_write(0xA0, 0);
  EXPECT_EQ(board->port_read(0x40), 0x1F);
}

TEST_F(Thayers, SmallPortsAndTheFixedByte) {
  board->port_write(0x21, 0x20);
  EXPECT_EQ(board->port_read(0x80), 0);
  board->port_write(0x20, 0x20);
  EXPECT_EQ(board->port_read(0x80), 0xFA);
  board->cpu_mem_write(Uint16(0xBE17), 7);
  EXPECT_EQ(board->cpu_mem_read(Uint16(0xBE17)), 1);
  board->set_version(4);
  EXPECT_STREQ(board->get_short_name(), "tq");
  board->set_version(3);
  EXPECT_STREQ(board->get_short_name(), "tq_swear");
}

struct subtitle_case {
  const char* in;
  const char* out;
};

class ThayersSubtitles : public ::testing::TestWithParam<subtitle_case> {};

TEST_P(ThayersSubtitles, AreCleaned) {
  const subtitle_case& c = GetParam();
  char out[264];
  thayers_clean_subtitle(reinterpret_cast<const Uint8*>(c.in), std::strlen(c.in), out, sizeof out);
  EXPECT_STREQ(out, c.out);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThayersSubtitles,
                         ::testing::Values(subtitle_case{"YES, SIR", "YES, SIR"}, subtitle_case{"YES,SIR", "YES, SIR"},
                                           subtitle_case{"TO THE,KING", "TO THE KING"},
                                           subtitle_case{",A", ", A"},
                                           subtitle_case{"(A/B)\x81\x7F\x1F!", "AB!"}));

TEST(ThayersSubtitleBounds, ALongPhraseOfCommasStaysInsideTheBuffer) {
  Uint8 phrase[255];
  std::memset(phrase, ',', sizeof phrase);  // each comma wants a blank after it: 510 bytes
  char out[265];
  out[264] = 'X';
  thayers_clean_subtitle(phrase, sizeof phrase, out, 264);
  EXPECT_EQ(out[264], 'X');
  EXPECT_EQ(std::strlen(out), 262u) << "whole comma-and-blank pairs only";
}

struct key_case {
  Sint32 key;
  Uint8 code;
};

class ThayersKeys : public Thayers, public ::testing::WithParamInterface<key_case> {};

TEST_P(ThayersKeys, EnterTheirCodeAndInterruptTheZ80) {
  const key_case& c = GetParam();
  clear_irq();
  process_board_key(c.key, true);
  EXPECT_EQ(board->port_read(0x80), c.code);
  EXPECT_EQ(board->port_read(0x40) & 0x20, 0);
  EXPECT_EQ(z80_irq_line(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThayersKeys,
                         ::testing::Values(key_case{SDLK_a, 0x41}, key_case{SDLK_z, 0x5A}, key_case{SDLK_7, 0x37},
                                           key_case{SDLK_F3, 0x82}));

TEST_F(Thayers, UnhandledKeysEnterNothing) {
  clear_irq();
  for (Sint32 key : {SDLK_LSHIFT, SDLK_RETURN, SDLK_SPACE, SDLK_BACKSPACE}) process_board_key(key, true);
  EXPECT_EQ(board->port_read(0x40), 0x3F);
  EXPECT_EQ(z80_irq_line(), 0);
}

// The front end owns quitting (and binds Escape itself): Escape reaches the board as any other key
// without a code of its own.
TEST_F(Thayers, EscapeFromTheFrontEndsKeyboardDoesNotEndTheRun) {
  quit_flag_clear();
  clear_irq();
  process_board_key(SDLK_ESCAPE, true);
  process_board_key(SDLK_ESCAPE, false);
  EXPECT_FALSE(quit_flag_get());
  EXPECT_EQ(board->port_read(0x40), 0x3F);
  EXPECT_EQ(z80_irq_line(), 0);
}

TEST_F(Thayers, FunctionKeysCoinsSubtitlesAndScoreboard) {
  process_board_key(SDLK_F5, true);
  EXPECT_EQ(board->port_read(0xF1), 0xEF);
  process_board_key(SDLK_F5, false);
  EXPECT_EQ(board->port_read(0xF1), 0xFF);

  EXPECT_FALSE(board->subtitles_on());
  process_board_key(SDLK_F9, true);
  process_board_key(SDLK_F9, false);
  EXPECT_TRUE(board->subtitles_on());

  const bool visible = board->scoreboard_visible();
  process_board_key(SDLK_F10, true);
  process_board_key(SDLK_F10, false);
  EXPECT_NE(board->scoreboard_visible(), visible);
  process_board_key(SDLK_F10, true);
  process_board_key(SDLK_a, false);  // another release between: the F10 release does nothing
  process_board_key(SDLK_F10, false);
  EXPECT_NE(board->scoreboard_visible(), visible);
}

// The host's F5 key and the pad's coin button share the coin 1 bit: it stays down while either is.
TEST_F(Thayers, TheCoinKeyAndThePadsCoinHoldTheSameBit) {
  process_board_key(SDLK_F5, true);
  board->input_enable(SWITCH_COIN1, -1);
  process_board_key(SDLK_F5, false);
  EXPECT_EQ(board->port_read(0xF1), 0xEF);
  board->input_disable(SWITCH_COIN1, -1);
  EXPECT_EQ(board->port_read(0xF1), 0xFF);
}

TEST_F(Thayers, VolumeKeysStepByEight) {
  process_board_key(SDLK_PAGEUP, true);
  EXPECT_EQ(board->speech_volume(), 64);
  process_board_key(SDLK_PAGEDOWN, true);
  EXPECT_EQ(board->speech_volume(), 56);
  for (int i = 0; i < 8; ++i) process_board_key(SDLK_PAGEDOWN, true);
  EXPECT_EQ(board->speech_volume(), 0);
}

TEST_F(Thayers, ThePointerFindsOnScreenKeys) {
  board->set_keyboard_rect(100, 300, 500, 200);
  board->OnMouseMotion(350, 400, 0, 0, -1);
  EXPECT_EQ(board->pointer_x(), 500);
  EXPECT_EQ(board->pointer_y(), 500);
  EXPECT_EQ(board->key_under_pointer(), -1);
  board->OnMouseMotion(300, 330, 0, 0, -1);
  EXPECT_EQ(board->pointer_x(), 400);
  EXPECT_EQ(board->pointer_y(), 150);
  EXPECT_EQ(board->key_under_pointer(), 9);
  board->input_disable(SWITCH_BUTTON3, -1);  // a release over a key enters it
  EXPECT_EQ(board->port_read(0x80), 0x34);
  board->OnMouseMotion(100, 300, 0, 0, -1);
  EXPECT_EQ(board->pointer_x(), 0);
}

TEST_F(Thayers, NoSpeechShowsSubtitlesAndDropsTheIssues) {
  board->apply_option(board_option::no_speech);
  EXPECT_FALSE(board->speech_on());
  EXPECT_TRUE(board->subtitles_on());
  EXPECT_EQ(board->get_issues(), nullptr);
}

// The board's scoreboard ports: the high nibble's bits 4-6 address a digit, the low nibble is the
// digit's value; port 0xF6 writes the first bank (the first player's score, both lives), port 0xF7
// the second (the second player's score, the credits, which a time-only scoreboard shows as the
// time). Each write asks for a repaint when the scoreboard wants one.
TEST_F(Thayers, ScoreboardPortsWriteTheirDigits) {
  board->set_software_scoreboard(true);  // the drawn panel, which keeps every digit
  ASSERT_TRUE(board->init());
  IScoreboard* sb = board->scoreboard();
  ASSERT_NE(sb, nullptr);
  struct write_case {
    Uint16 port;
    Uint8 value;
    int position;
    Uint32 digit;
  };
  const write_case cases[] = {
      {0xF6, 0x63, 12, 3},  // first player's lives
      {0xF6, 0x74, 13, 4},  // second player's lives
      {0xF7, 0x79, 15, 9},  // credit digit 1: the time display's second digit
      {0xF7, 0x61, 14, 1},  // credit digit 0
      {0xF6, 0x05, 0, 5},   // first player's score, digit 0
      {0xF6, 0x52, 5, 2},   // ... digit 5
      {0xF7, 0x07, 6, 7},   // second player's score, digit 0
      {0x12F7, 0x58, 11, 8},  // only the low byte of the port counts
      {0xF6, 0x8E, 0, 14},  // bit 7 of the value is not part of the address
  };
  for (const write_case& c : cases) {
    board->set_video_overlay_needs_update(false);
    board->port_write(c.port, c.value);
    Uint32 digit = 99;
    ASSERT_TRUE(sb->GetDigit(&digit, c.position)) << c.position;
    EXPECT_EQ(digit, c.digit) << "port " << std::hex << c.port << " value " << int(c.value);
    EXPECT_EQ(board->get_video_overlay_needs_update(), sb->IsRepaintNeeded()) << c.position;
  }
  board->port_write(0xF6, 0x63);
  Uint32 lives = 0;
  sb->Repaint();
  ASSERT_TRUE(sb->GetDigit(&lives, 12));
  EXPECT_EQ(lives, 3u);
  board->set_video_overlay_needs_update(true);
  board->port_write(0xF6, 0x63);  // the same digit again: nothing to repaint
  EXPECT_EQ(board->get_video_overlay_needs_update(), sb->IsRepaintNeeded());
  board->shutdown();
}

// The board with its sound up, so that a phrase is synthesised and played: each wait of the
// speech chip moves the test clock on and hands the front end that span of audio, as the engine's
// frames would.
class ThayersSpeech : public Thayers {
 protected:
  void SetUp() override {
    Thayers::SetUp();
    sound::reset();
    const std::string folder = test_paths::scratch_dir("thayers_speech");
    std::filesystem::create_directories(folder + "/sound");
    sound_test::write_wav(folder + "/sound/grumble.wav", 2, 44100, 16, sound_test::s16({0, 0}));
    sound::set_file_locator([folder](const std::string& name) { return folder + "/" + name; });
    ASSERT_TRUE(sound::init());
    machine_fakes::test_clock().on_delay = [this] {
      const uint64_t now = machine_fakes::test_clock().now;
      std::vector<int16_t> frames(size_t(now - pulled_to) * 441 / 10 * 2);
      pulled_to = now;
      sound::lr_pull_audio(frames.data(), unsigned(frames.size() / 2));
    };
    pulled_to = machine_fakes::test_clock().now;
  }
  void TearDown() override {
    machine_fakes::test_clock().on_delay = nullptr;
    board->shutdown();
    ssi263::reset();
    sound::reset();
    sound::set_file_locator([](const std::string& name) { return name; });
    Thayers::TearDown();
  }
  uint64_t pulled_to = 0;
};

// While the board is held inside its speak command the scheduler's clock stands: its time base
// moves on by exactly the engine time the phrase took, so that span never counts as emulated time
// and the CPUs are not asked to catch it up afterwards.
TEST_F(ThayersSpeech, ASpokenPhraseHoldsTheSchedulersClock) {
  ASSERT_TRUE(board->init());
  ASSERT_TRUE(board->speech_on());
  board->port_write(0x03, 0x80);  // control mode
  board->port_write(0x00, 0xC0);  // a new phrase
  board->port_write(0x03, 0x70);  // phonemes
  for (Uint8 phoneme : {0x30, 0x0A, 0x20, 0x12}) board->port_write(0x00, phoneme);
  board->port_write(0x03, 0x80);
  clear_irq();
  const Uint32 base = cpu_get_timer_start();
  const uint64_t before = machine_fakes::test_clock().now;
  board->port_write(0x00, 0x00);  // speak
  const uint64_t spoken = machine_fakes::test_clock().now - before;
  EXPECT_GE(spoken, 100u) << "the phrase played in engine time";
  EXPECT_EQ(uint64_t(cpu_get_timer_start() - base), spoken) << "the scheduler's clock stood for the whole phrase";
  EXPECT_NE(board->status_flags() & 0x04, 0) << "busy: the board is not interrupted for more";
  EXPECT_EQ(z80_irq_line(), 0);
}

}  // namespace
