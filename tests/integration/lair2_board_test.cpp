// The lair2 board through the built core, running our own 8086 program (tests/board_roms/lair2)
// laid out under each set's real ROM file name, on a generated disc whose every picture shows its
// frame number. The program talks to the player over the serial port, one received byte per
// serial interrupt, and shows what it measured as the frames it searches: the first search and
// play, the timer ticks over three seconds of play, an EEPROM word it wrote and read back, and the
// coin bits around an acknowledge. The pictures show those frames, the speaker's tone (or its
// recorded sample) is in the sound, and the battery file holds the whole EEPROM.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/battery_files.h"
#include "support/board_roms.h"
#include "support/core_session.h"
#include "support/frame_code.h"
#include "support/media_cache.h"
#include "support/tones.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr int kDiscFrames = 600;
constexpr size_t kEepromBytes = 256;

// The frames the program searches to show what it measured.
constexpr int kFirstSearch = 100;
constexpr int kTicksBase = 300;   // + timer ticks over 90 frames of play
constexpr int kEepromBase = 400;  // + EEPROM word 5 as read back, modulo 64
constexpr int kCoinBase = 500;    // + coin bits before the acknowledge + twice those after

// 90 frames of play at 29.97 frames per second are 3.003 s: 54.65 ticks of the 18.2 Hz timer.
constexpr int kTicksLow = 54, kTicksHigh = 55;

struct lair2_set {
  const char* word;
  const char* rom;
  const char* program;  // ldp1000 or vp932
  const char* battery = nullptr;  // the battery file's name
};

class Lair2Board : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_CORE_INTERFACE();
    std::string error;
    disc = test_media::disc_in_cache(test_media::silent_disc("lair2", kWidth, kHeight, {{0, kDiscFrames}}), error);
    ASSERT_TRUE(disc) << error;
  }

  // Lays the program out as the set's ROM and loads the set's word on the disc; every picture's
  // disc frame is kept.
  void start(test_core::session& s, const lair2_set& set, bool prefer_samples = false) {
    ASSERT_TRUE(s.open) << s.fe.error();
    ASSERT_TRUE(board_roms::lay_out(board_roms::image_path("lair2", set.program), {{set.rom, 0x10000}},
                                    s.scratch + "/roms/" + set.word));
    const std::string content = test_core::board_content(*disc, s.scratch, set.word);
    s.fe.set_option("lorvek_prefer_samples", prefer_samples ? "enabled" : "disabled");
    s.fe.set_can_dupe(false);
    shown.clear();
    s.fe.set_picture_observer([this](const headless::picture_record& p, const void* data) {
      shown.push_back(
          test_media::read_frame_code_xrgb(static_cast<const uint32_t*>(data), int(p.width), int(p.height), p.pitch));
    });
    ASSERT_TRUE(s.fe.load_game(content));
  }

  // Runs until a picture shows a frame from `from` to `to`, at most `frames` more frames; the frame
  // shown, or nullopt.
  std::optional<int> run_until_shown(test_core::session& s, int from, int to, int frames) {
    for (int i = 0; i < frames; ++i) {
      s.fe.run_frames(1);
      if (!shown.empty() && shown.back() >= from && shown.back() <= to) return shown.back();
    }
    return std::nullopt;
  }

  // The frames the pictures held, in order, each once: those shown on more than two pictures in a
  // row (while the disc plays each frame is on two).
  std::vector<int> held_frames() const {
    constexpr size_t held = 2;
    std::vector<int> frames;
    for (size_t i = 0; i < shown.size();) {
      size_t j = i;
      while (j < shown.size() && shown[j] == shown[i]) ++j;
      if (j - i > held && shown[i] != test_media::no_frame_code) frames.push_back(shown[i]);
      i = j;
    }
    return frames;
  }

  std::string runs() const { return test_media::frame_runs(shown); }

  static uint16_t word_of(const std::vector<uint8_t>& image, size_t word) {
    return uint16_t(image.at(2 * word) | (image.at(2 * word + 1) << 8));
  }

  std::optional<test_media::test_disc> disc;
  std::vector<int> shown;
  test_core::patient_decoder patient_;
};

const lair2_set kPlainSet = {"lair2", "dl2_319.bin", "ldp1000", "lair2_319"};

// Presses coin 1 for a few frames from the next one.
void press_coin(test_core::session& s) {
  headless::input_script coin;
  std::string error;
  const uint64_t at = s.fe.frames_run() + 2;
  ASSERT_TRUE(coin.parse(std::to_string(at) + " pad select 1\n" + std::to_string(at + 6) + " pad select 0\n", error))
      << error;
  s.fe.set_input_script(coin);
}

// The plain set with its LDP-1000 and a European set with its VP-932: the same program, the same
// pictures.
class Lair2Players : public Lair2Board, public ::testing::WithParamInterface<lair2_set> {};

TEST_P(Lair2Players, SearchesWhatItMeasuredOverTheSerialLineAndKeepsTheWholeEeprom) {
  const lair2_set& set = GetParam();
  test_core::session s(std::string("lair2_board_") + set.program);
  start(s, set);
  ASSERT_TRUE(run_until_shown(s, kEepromBase, kEepromBase + 63, 900)) << runs();
  press_coin(s);
  const std::optional<int> coin = run_until_shown(s, kCoinBase, kCoinBase + 12, 300);
  s.fe.run_frames(10);
  const std::vector<int16_t> audio = s.fe.audio_samples();
  s.fe.unload_game();

  // The overlay follows the disc picture at half its size from the first timer tick.
  bool resized = false;
  for (const headless::log_record& line : s.fe.logs())
    if (line.text.find("o:" + std::to_string(kWidth / 2) + "x" + std::to_string(kHeight / 2)) != std::string::npos)
      resized = true;
  EXPECT_TRUE(resized) << "an overlay of half the 320 x 240 disc picture";

  // The search of frame 100, play up to 220, then the reports, each held.
  const std::vector<int> held = held_frames();
  ASSERT_EQ(held.size(), 4u) << runs();
  EXPECT_EQ(held[0], kFirstSearch) << runs();
  EXPECT_GE(held[1], kTicksBase + kTicksLow) << runs();
  EXPECT_LE(held[1], kTicksBase + kTicksHigh) << runs();
  EXPECT_EQ(held[2], kEepromBase + 1) << "word 5 read back after writing 0 + 1\n" << runs();
  // One press: bit 2 before the acknowledge, nothing after it.
  EXPECT_EQ(coin, kCoinBase + 4) << runs();
  // Played at the disc's rate from the first search on: 80 frames in 2.67 seconds.
  size_t at_130 = 0, at_210 = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == 130 && !at_130) at_130 = i;
    if (shown[i] == 210 && !at_210) at_210 = i;
  }
  ASSERT_GT(at_210, at_130) << runs();
  EXPECT_NEAR(double(at_210 - at_130) / (60000.0 / 1001.0), 80 / 29.97, 0.1);

  // The speaker's tone while the disc plays to frame 220: divisor 0x0500 is 932 Hz, which the
  // beeper renders in half periods of 23 whole output samples.
  EXPECT_NEAR(tones::mean_crossing_hz(audio, 0, 44100 / 2, 2 * 44100), 44100.0 / 46, 10.0);

  // All 256 bytes of the EEPROM: word 5 and word 100, which lies beyond the file's first half.
  const std::optional<std::vector<uint8_t>> saved = test_core::saved_battery_file(s.scratch, set.battery);
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->size(), kEepromBytes);
  EXPECT_EQ(word_of(*saved, 5), 1);
  EXPECT_EQ(word_of(*saved, 100), 0x5A01);

  // The next run reads what this one left.
  start(s, set);
  EXPECT_EQ(run_until_shown(s, kEepromBase, kEepromBase + 63, 900), kEepromBase + 2) << runs();
  s.fe.unload_game();
  EXPECT_EQ(word_of(test_core::saved_battery_file(s.scratch, set.battery).value(), 5), 2);
}

INSTANTIATE_TEST_SUITE_P(Players, Lair2Players,
                         ::testing::Values(kPlainSet, lair2_set{"lair2_319_euro", "dl2euro3.19.bin", "vp932", "lair2_319_euro"}),
                         [](const ::testing::TestParamInfo<lair2_set>& info) { return std::string(info.param.program); });

// A battery file of 128 bytes, as earlier builds saved: it loads into the EEPROM's first half,
// and the next save holds all of it.
TEST_F(Lair2Board, AnEarlierHalfSizedBatteryFileStillLoads) {
  test_core::session s("lair2_old_battery");
  std::vector<uint8_t> old(128, 0);
  old[10] = 7;  // word 5
  old[126] = 0xEF, old[127] = 0xBE;  // word 63
  ASSERT_TRUE(test_core::write_battery_file(s.scratch + "/save/lorvek/ram/lair2_319.gz", old));
  start(s, kPlainSet);
  EXPECT_EQ(run_until_shown(s, kEepromBase, kEepromBase + 63, 900), kEepromBase + 8) << runs();
  s.fe.unload_game();
  const std::vector<uint8_t> saved = test_core::saved_battery_file(s.scratch, "lair2_319").value();
  ASSERT_EQ(saved.size(), kEepromBytes);
  EXPECT_EQ(word_of(saved, 5), 8);
  EXPECT_EQ(word_of(saved, 63), 0xBEEF);
  EXPECT_EQ(word_of(saved, 100), 0x5A08);
}

// With "-prefer_samples" the speaker chip stays silent and the tone's divisor plays its sample:
// high byte 0x05 is "dl2_good.wav", a 660 Hz note and then a 990 Hz one, 0.15 s each.
TEST_F(Lair2Board, PreferSamplesPlaysTheTonesSample) {
  test_core::session s("lair2_samples");
  start(s, kPlainSet, true);
  s.fe.run_frames(240);
  const std::vector<int16_t> audio = s.fe.audio_samples();
  s.fe.unload_game();
  const std::vector<tones::run> heard = tones::runs(audio);
  ASSERT_EQ(heard.size(), 1u) << "one sample, no beeper tone";
  EXPECT_NEAR(heard[0].seconds(), 0.3, 0.03);
  EXPECT_NEAR(tones::mean_crossing_hz(audio, 0, heard[0].first, heard[0].first + 44100 * 15 / 100), 660, 20);
}

class Lair2Sets : public Lair2Board, public ::testing::WithParamInterface<lair2_set> {};

// Every set loads its ROM under its own name and talks to its own player: the program's first
// search, its play and its timer report.
TEST_P(Lair2Sets, TheProgramRunsWithTheSetsPlayer) {
  test_core::session s(std::string("lair2_set_") + GetParam().word);
  start(s, GetParam());
  const std::optional<int> ticks = run_until_shown(s, kTicksBase, kTicksBase + 99, 600);
  s.fe.unload_game();
  const std::vector<int> held = held_frames();
  ASSERT_FALSE(held.empty()) << runs();
  EXPECT_EQ(held.front(), kFirstSearch) << runs();
  ASSERT_TRUE(ticks) << runs();
  EXPECT_GE(*ticks, kTicksBase + kTicksLow);
  EXPECT_LE(*ticks, kTicksBase + kTicksHigh);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, Lair2Sets,
    ::testing::Values(lair2_set{"lair2_315", "dl2_315.bin", "ldp1000"}, lair2_set{"lair2_211", "dl2_211.bin", "ldp1000"},
                      lair2_set{"lair2_300", "dl2_300.bin", "ldp1000"}, lair2_set{"lair2_314", "dl2_314.bin", "ldp1000"},
                      lair2_set{"lair2_318", "dl2_318.bin", "ldp1000"},
                      lair2_set{"lair2_316_euro", "lair2_316_euro.bin", "vp932"},
                      lair2_set{"lair2_319_euro", "dl2euro3.19.bin", "vp932"},
                      lair2_set{"lair2_319_span", "lair2_319_span.bin", "ldp1000"},
                      lair2_set{"ace91", "ace91.bin", "ldp1000"}, lair2_set{"ace91_euro", "sa91euro1.3.bin", "vp932"}),
    [](const ::testing::TestParamInfo<lair2_set>& info) { return std::string(info.param.word); });

}  // namespace
