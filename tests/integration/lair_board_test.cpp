// The lair and superd boards through the built core, running our own Z80 programs
// (tests/board_roms/lair, tests/board_roms/superd) laid out under the real ROM sets' file names, on
// a generated disc whose every picture shows its frame number: the frames the programs ask the
// LD-V1000 for are the frames on the pictures, play goes on at the disc's rate, the scoreboard
// digits they write are on the picture and the PSG notes they play are in the sound; the lamps,
// the annunciator, the recorded samples and the SERVICE switch do what the board's program expects.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/board_roms.h"
#include "support/core_session.h"
#include "support/frame_code.h"
#include "support/overlay_golden.h"
#include "support/tones.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kDiscFrames = 150;

const std::vector<board_roms::rom_file> kLairSet = {
    {"dl_f2_u1.bin", 8192}, {"dl_f2_u2.bin", 8192}, {"dl_f2_u3.bin", 8192}, {"dl_f2_u4.bin", 8192}};
const std::vector<board_roms::rom_file> kAceSet = {
    {"sa_a3_u1.bin", 8192}, {"sa_a3_u2.bin", 8192}, {"sa_a3_u3.bin", 8192}, {"sa_a3_u4.bin", 8192}, {"sa_a3_u5.bin", 8192}};
const std::vector<board_roms::rom_file> kSuperdSet = {
    {"sdq-prog.bin", 16384}, {"sdq-char.bin", 8192}, {"sdq-cprm.bin", 32}};

class LairBoard : public ::testing::Test {
 protected:
  void SetUp() override { SKIP_WITHOUT_CORE_INTERFACE(); }
  test_core::patient_decoder patient_;

  // A disc of 150 frame-numbered pictures at the board's rate.
  static std::optional<test_media::test_disc> disc_at(int rate_num, std::string& error) {
    test_media::disc_recipe recipe;
    recipe.game = "board";
    recipe.width = kWidth;
    recipe.height = kHeight;
    recipe.files = {{0, kDiscFrames}};
    recipe.rate_num = rate_num;
    recipe.rate_den = 1001;
    return test_media::disc_in_cache(recipe, error);
  }

  // Starts the program on the lair board with the option words given.
  void start(test_core::session& s, const std::string& program, const std::string& words = "") {
    start_board(s, "lair", "lair", program, kLairSet, 24000, words);
  }
  void start_board(test_core::session& s, const std::string& game, const std::string& board,
                   const std::string& program, const std::vector<board_roms::rom_file>& set, int rate_num,
                   const std::string& words = "", bool blank_searches = false) {
    ASSERT_TRUE(s.open) << s.fe.error();
    std::string error;
    const std::optional<test_media::test_disc> disc = disc_at(rate_num, error);
    ASSERT_TRUE(disc) << error;
    ASSERT_TRUE(board_roms::lay_out(board_roms::image_path(board, program), set, s.scratch + "/roms/" + game));
    const std::string framefile = test_core::framefile_with_commands(*disc, s.scratch + "/vldp/" + game, "", game);
    // Option words for the game are read beside its ROM sets, after the launcher's settings.
    std::ofstream(s.scratch + "/roms/" + game + ".commands") << words << "\n";
    // The boards' own sound chips, and the pictures while the player searches.
    s.fe.set_option("lorvek_prefer_samples", "disabled");
    s.fe.set_option("lorvek_blank_searches", blank_searches ? "enabled" : "disabled");
    ASSERT_TRUE(s.fe.load_game(framefile));
  }

  // The disc frame on each picture (no_frame_code where none shows) up to the first one the board's
  // search brings and `count` more.
  static std::vector<int> frames_shown(test_core::session& s, int count) {
    constexpr int search_deadline = 3000;
    std::vector<int> shown;
    for (int i = 0; i < search_deadline && first_searched(shown) == test_media::no_frame_code; ++i) {
      s.fe.run_frames(1);
      shown.push_back(test_core::disc_frame_on(s.fe.last_picture()));
    }
    for (int i = 0; i < count; ++i) {
      s.fe.run_frames(1);
      shown.push_back(test_core::disc_frame_on(s.fe.last_picture()));
    }
    return shown;
  }

  // The first disc picture after the board's search (black until then): the searched frame itself,
  // however busy the machine.
  static int first_searched(const std::vector<int>& shown) {
    for (int f : shown)
      if (f != test_media::no_frame_code && f != 0) return f;
    return test_media::no_frame_code;
  }
  // The core's log: what a failing test prints beside the frames shown.
  static std::string log_of(const test_core::session& s) {
    std::string text;
    for (const auto& l : s.fe.logs()) text += std::to_string(l.level) + " " + l.text;
    return text;
  }
  static size_t index_of(const std::vector<int>& shown, int frame) {
    size_t at = 0;
    while (at < shown.size() && shown[at] != frame) ++at;
    return at;
  }
};

struct output_case {
  const char* name;
  bool can_dupe;
  bool blank_searches;
};

class LairSearchOutput : public LairBoard, public ::testing::WithParamInterface<output_case> {};

// Whether the front end takes repeated frames and whether the player blanks while it seeks, the
// searched frame is the first picture and play goes on from it.
TEST_P(LairSearchOutput, TheSearchedFrameShowsAndPlayGoesOnAtTheDiscRate) {
  test_core::session s(std::string("lair_search_play_") + GetParam().name);
  s.fe.set_can_dupe(GetParam().can_dupe);
  start_board(s, "lair", "lair", "search_play", kLairSet, 24000, "", GetParam().blank_searches);
  const std::vector<int> shown = frames_shown(s, 200);
  const int first = first_searched(shown);
  ASSERT_EQ(first, 25);
  // From there on the frames never go back, and two seconds of output (120 pictures at 59.94 Hz)
  // move the disc on by two seconds of its 23.976 frames per second.
  // Counted from the first picture of play: the runs before it hold the searched frame for as long
  // as the board takes to send the play command.
  const size_t at = index_of(shown, first + 1);
  ASSERT_LT(at + 120, shown.size()) << test_media::frame_runs(shown) << "\nlog:\n" << log_of(s);
  for (size_t i = at + 1; i <= at + 120; ++i) ASSERT_GE(shown[i], shown[i - 1]) << "picture " << i;
  EXPECT_NEAR(shown[at + 120] - (first + 1), 48, 1);
}

INSTANTIATE_TEST_SUITE_P(Outputs, LairSearchOutput,
                         ::testing::Values(output_case{"Repeats", true, false}, output_case{"NoRepeats", false, false},
                                           output_case{"BlankWhileSeeking", true, true}),
                         [](const ::testing::TestParamInfo<output_case>& info) { return std::string(info.param.name); });

struct dip_case {
  const char* name;
  const char* words;
  int frame;
};

class LairDipBank : public LairBoard, public ::testing::WithParamInterface<dip_case> {};

TEST_P(LairDipBank, TheProgramSearchesToTheBanksValue) {
  test_core::session s(std::string("lair_dip_") + GetParam().name);
  start(s, "dip_search", GetParam().words);
  EXPECT_EQ(first_searched(frames_shown(s, 1)), GetParam().frame);
}

// "-bank 0" takes the switches as written: a 1 is a switch that reads 0. Without it the launcher
// front end's settings for lair give 11011001, which reads 0x26.
INSTANTIATE_TEST_SUITE_P(Banks, LairDipBank,
                         ::testing::Values(dip_case{"LauncherSetting", "", 0x26},
                                           dip_case{"Set", "-bank 0 10011110", 0x61}),
                         [](const ::testing::TestParamInfo<dip_case>& info) { return std::string(info.param.name); });

TEST_F(LairBoard, TheFrameTheQueryAnswersPlusTenIsSearched) {
  test_core::session s("lair_frame_query");
  start(s, "frame_query");
  const std::vector<int> shown = frames_shown(s, 600);
  ASSERT_EQ(first_searched(shown), 20);
  // The held picture and then the one the second search brings.
  std::vector<int> distinct;
  for (int f : shown)
    if (f != test_media::no_frame_code && f != 0 && (distinct.empty() || distinct.back() != f)) distinct.push_back(f);
  ASSERT_GE(distinct.size(), 2u);
  const int held = distinct[distinct.size() - 2], last = distinct.back();
  EXPECT_GT(held, 20);
  // The still picture is the frame the player reports.
  EXPECT_EQ(last, held + 10) << held << " then " << last;
  // It stays there.
  EXPECT_EQ(shown.back(), last);
  EXPECT_EQ(shown[shown.size() - 5], last);
}

// The pitch of the left channel over the pictures [from, to), by crossings of its mean (a PSG
// square wave swings between 0 and its level).
double pitch_hz(const std::vector<int16_t>& stereo, size_t from_frame, size_t to_frame) {
  const size_t per_picture = 44100 * 1001 / 60000;
  return tones::mean_crossing_hz(stereo, 0, from_frame * per_picture, to_frame * per_picture);
}

// The overlay scoreboard's opaque pixels for those 16 digits (the overlay is half the disc
// picture's size) that the picture does not show; the picture's size when it has another size.
size_t scoreboard_misses(const headless::xrgb_image& picture, const std::vector<unsigned>& digits) {
  if (picture.width != unsigned(kWidth) || picture.height != unsigned(kHeight)) return picture.pixels.size() + 1;
  golden::overlay expected(kWidth / 2, kHeight / 2);
  golden::overlay_scoreboard(expected, digits, golden::recoloured_strip(golden::asset("overlayleds1.bmp"), false),
                             false, false);
  size_t differing = 0;
  for (int y = 0; y < kHeight / 2; ++y)
    for (int x = 0; x < kWidth / 2; ++x) {
      const uint32_t p = expected.at(x, y);
      if ((p >> 24) != 0xFF) continue;
      const uint32_t want = (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
      if ((picture.pixels.at(size_t(2 * y) * kWidth + size_t(2 * x)) & 0xFFFFFF) != want) ++differing;
    }
  return differing;
}

TEST_F(LairBoard, ScoreboardDigitsAreOnThePictureAndTheNotesInTheSound) {
  test_core::session s("lair_score_notes");
  start(s, "score_notes");
  ASSERT_EQ(s.fe.run_frames(150), 150u);

  // The overlay (half the disc picture's size) shows the digits over the disc picture: every
  // opaque overlay pixel of the expected scoreboard is on the picture.
  EXPECT_EQ(scoreboard_misses(s.fe.last_picture(), {1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1, 3, 4, 0, 7}), 0u);

  const std::vector<int16_t>& sound = s.fe.audio_samples();
  EXPECT_NEAR(pitch_hz(sound, 20, 55), 1000.0, 15.0);
  EXPECT_NEAR(pitch_hz(sound, 90, 150), 500.0, 10.0);
}

// The superd board exchanges the bytes on the strobes: its interrupt handler's script searches
// frame 30 and plays.
TEST_F(LairBoard, SuperdsCommandPathSearchesAndPlays) {
  test_core::session s("superd_search_play");
  start_board(s, "sdq", "superd", "search_play", kSuperdSet, 30000);
  const std::vector<int> shown = frames_shown(s, 200);
  const int first = first_searched(shown);
  ASSERT_EQ(first, 30);
  // One second of output from the first picture of play, at superd's 29.97 frames per second.
  const size_t at = index_of(shown, first + 1);
  ASSERT_LT(at + 60, shown.size());
  for (size_t i = at + 1; i <= at + 60; ++i) ASSERT_GE(shown[i], shown[i - 1]) << "picture " << i;
  EXPECT_NEAR(shown[at + 60] - (first + 1), 30, 1);
}

// A pseudo-terminal standing in for the USB scoreboard's serial device: the core opens the
// other end by its name and the test reads what the scoreboard was sent.
class usb_scoreboard_line {
 public:
  usb_scoreboard_line() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) name_ = ptsname(master_);
  }
  ~usb_scoreboard_line() {
    if (master_ >= 0) close(master_);
  }
  const std::string& name() const { return name_; }
  std::vector<uint8_t> read_all() {
    std::vector<uint8_t> bytes;
    uint8_t buffer[256];
    for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    return bytes;
  }

 private:
  int master_ = -1;
  std::string name_;
};

// The lamps through the lair driver's lamp path, on the ace board whose annunciator option sends
// them to the USB scoreboard: every message there is three bytes, the lamps' start with 1. Each
// lamp byte lights its lamp (0E03Bh and 0E03Dh send it twice: every first-player address sends
// the lamp state again), and 0E03Fh puts them all out.
TEST_F(LairBoard, LampBytesLightTheLampsOneAfterAnother) {
  usb_scoreboard_line line;
  ASSERT_FALSE(line.name().empty());
  test_core::session s("ace_lamps");
  start_board(s, "ace", "lair", "lamps", kAceSet, 24000, "-use_annunciator -usbscoreboard " + line.name() + " 9600");
  ASSERT_EQ(s.fe.run_frames(200), 200u);
  const std::vector<uint8_t> sent = line.read_all();
  ASSERT_EQ(sent.size() % 3, 0u) << log_of(s);
  std::vector<uint8_t> lamps;
  for (size_t i = 0; i < sent.size(); i += 3)
    if (sent[i] == 1) lamps.insert(lamps.end(), sent.begin() + std::ptrdiff_t(i), sent.begin() + std::ptrdiff_t(i + 3));
  // The third byte: bit 0 the first lamp, bit 1 the third, bit 2 the second.
  EXPECT_EQ(lamps, (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1, 1, 4, 1, 1, 4, 1, 1, 2, 1, 1, 0})) << log_of(s);
}

// On the plain board the lamp byte at a digit's address lights a lamp and leaves the digit; with
// the annunciator it is the digit code 12, and at the second player's lives only once a run.
TEST_F(LairBoard, TheAnnunciatorTurnsTheLampByteIntoADigitOnceARun) {
  for (const bool annunciator : {false, true}) {
    SCOPED_TRACE(annunciator ? "-use_annunciator" : "plain");
    test_core::session s(std::string("ace_annunciator_") + (annunciator ? "on" : "off"));
    start_board(s, "ace", "lair", "annunciator", kAceSet, 24000, annunciator ? "-use_annunciator" : "");
    ASSERT_EQ(s.fe.run_frames(120), 120u);
    const unsigned fourth = annunciator ? 12 : 4;
    EXPECT_EQ(scoreboard_misses(s.fe.last_picture(), {1, 2, 3, fourth, 5, 6, 6, 5, 4, 3, 2, 1, 3, 5, 0, 7}), 0u);
  }
}

// Stereo frames of sound in a WAV file's data chunk (0 when it has none).
size_t wav_frames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u32 = [&](size_t at) { return uint32_t(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24); };
  if (file.size() < 12) return 0;
  unsigned channels = 0;
  for (size_t at = 12; at + 8 <= file.size(); at += 8 + u32(at + 4)) {
    const std::string id(file.begin() + std::ptrdiff_t(at), file.begin() + std::ptrdiff_t(at + 4));
    if (id == "fmt " && at + 12 <= file.size()) channels = file[at + 10];
    if (id == "data" && channels) return u32(at + 4) / (2 * channels);
  }
  return 0;
}

// "-prefer_samples": the PSG stays silent, and each cue the program writes plays its recorded
// sound (the credit's ding, then the buzzer), as long as the sound lasts. Without it the PSG note
// is heard.
TEST_F(LairBoard, PreferSamplesPlaysTheCuedSoundsInsteadOfThePsg) {
  for (const bool samples : {false, true}) {
    SCOPED_TRACE(samples ? "-prefer_samples" : "PSG");
    test_core::session s(std::string("lair_samples_") + (samples ? "on" : "off"));
    start(s, "samples", samples ? "-prefer_samples" : "");
    constexpr uint64_t frames = 400;
    ASSERT_EQ(s.fe.run_frames(frames), frames);
    if (!samples) {
      EXPECT_NEAR(pitch_hz(s.fe.audio_samples(), 20, 380), 1000.0, 15.0);
      continue;
    }
    // The runs of pictures whose sound is not silent.
    std::vector<std::pair<uint64_t, uint64_t>> heard;  // first picture, count
    for (const headless::audio_record& batch : s.fe.audio_batches()) {
      if (batch.silent) continue;
      if (!heard.empty() && heard.back().first + heard.back().second == batch.frame) ++heard.back().second;
      else heard.push_back({batch.frame, 1});
    }
    const std::string sounds = s.scratch + "/save/lorvek/assets/sound/";
    const double per_picture = 44100.0 * 1001 / 60000;
    const double credit = double(wav_frames(sounds + "dl_credit.wav")) / per_picture;
    const double buzz = double(wav_frames(sounds + "dl_buzz.wav")) / per_picture;
    ASSERT_GT(credit, 10.0);
    ASSERT_GT(buzz, 10.0);
    ASSERT_EQ(heard.size(), 2u) << "the PSG is heard, or a cue played nothing";
    // The ding fades out: its last samples may round to silence.
    EXPECT_GE(double(heard[0].second), credit / 2);
    EXPECT_LE(double(heard[0].second), credit + 2);
    EXPECT_NEAR(double(heard[1].second), buzz, 2.0);
    // 100 vertical blanks between the cues.
    EXPECT_NEAR(double(heard[1].first - heard[0].first), 100.0, 3.0);
  }
}

// The SERVICE switch (the stick click L3 with the service buttons on) flips DIP bank 0's bit 7
// each time it is pressed: the program's next search goes from frame 6 to 134, and back.
TEST_F(LairBoard, TheServiceSwitchTogglesTheTopBitOfTheFirstDipBank) {
  test_core::session s("lair_service");
  s.fe.set_option("lorvek_service_buttons", "enabled");
  headless::input_script presses;
  std::string error;
  ASSERT_TRUE(presses.parse("250 pad l3 1\n256 pad l3 0\n600 pad l3 1\n606 pad l3 0\n", error)) << error;
  s.fe.set_input_script(presses);
  start(s, "service_search", "-bank 0 11111001");  // bank 0 reads 06h
  std::vector<int> shown;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(s.fe.run_frames(1), 1u);
    shown.push_back(test_core::disc_frame_on(s.fe.last_picture()));
  }
  auto first_in = [&](size_t from, int low, int high) {
    for (size_t i = from; i < shown.size(); ++i)
      if (shown[i] >= low && shown[i] < high) return i;
    return shown.size();
  };
  const size_t before = first_in(0, 6, 30);
  ASSERT_LT(before, 250u) << test_media::frame_runs(shown);
  EXPECT_EQ(shown[before], 6) << test_media::frame_runs(shown);
  EXPECT_EQ(first_in(0, 134, 150), first_in(250, 134, 150))
      << "frame 134 before the press: " << test_media::frame_runs(shown);
  const size_t flipped = first_in(250, 134, 150);
  ASSERT_LT(flipped, 600u) << test_media::frame_runs(shown);
  EXPECT_EQ(shown[flipped], 134) << test_media::frame_runs(shown);
  const size_t back = first_in(600, 6, 30);
  ASSERT_LT(back, shown.size()) << test_media::frame_runs(shown);
  EXPECT_EQ(shown[back], 6) << test_media::frame_runs(shown);
  EXPECT_EQ(first_in(back, 134, 150), shown.size()) << test_media::frame_runs(shown);
}

}  // namespace
