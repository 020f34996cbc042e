// Bad outside input through the built core (the test drivers' build, whose "lair2" board has no
// ROMs) and the "vldp" player: damaged or foreign video and index files, broken framefiles,
// launcher and ".commands" files, battery RAM, and video names that climb out of their folder.
// Each case logs what is wrong and either ends on the error screen or, where the damage cannot
// stop the game, starts and runs; either way the next load in the same process works.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "support/core_session.h"

namespace {
namespace fs = std::filesystem;
using bytes = std::vector<uint8_t>;

bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const bytes& data) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

void write_text(const std::string& path, const std::string& text) { write_file(path, bytes(text.begin(), text.end())); }

// The same bytes for the same seed, so a check after the load can tell whether a file changed.
bytes noise(unsigned seed, size_t count) {
  std::mt19937 random(seed);
  bytes data(count);
  for (uint8_t& b : data) b = uint8_t(random());
  return data;
}

// The offset of the n-th (from 0) picture start code 00 00 01 00; npos when there are fewer.
size_t picture_start(const bytes& video, size_t n) {
  for (size_t i = 0; i + 3 < video.size(); ++i)
    if (video[i] == 0 && video[i + 1] == 0 && video[i + 2] == 1 && video[i + 3] == 0 && n-- == 0) return i;
  return std::string::npos;
}

// Where one case lays out its files.
struct case_folders {
  test_core::session& session;
  const test_media::test_disc& good;   // the cached disc the following load plays
  const test_media::test_disc& other;  // another disc, of another picture size
  std::string scratch;                 // the session's own folder
  std::string disc;                    // scratch + "/vldp/lair2": the case's disc
  std::string home;                    // the home folder the core writes to

  std::string video() const { return disc + "/lair2-1.m2v"; }
  std::string index() const { return disc + "/lair2-1.dat"; }
  std::string framefile() const { return disc + "/lair2.txt"; }
  // Replaces {disc}, {scratch} and {home} in a text of the table.
  std::string expand(std::string text) const {
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{disc}", disc},
                                     {"{scratch}", scratch},
                                     {"{home}", home}})
      for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
  }
};

// The case's disc: the good disc's video (or `video` instead) and soundtrack with a framefile of
// `framefile_text` (by default the usual one naming that video in the framefile's folder).
std::string lay_out_disc(const case_folders& f, const std::optional<bytes>& video = std::nullopt,
                         const std::string& framefile_text = ".\n\n0 lair2-1.m2v\n") {
  write_file(f.video(), video ? *video : read_file(f.good.video_files.at(0)));
  fs::copy_file(f.good.soundtrack_files.at(0), f.disc + "/lair2-1.ogg", fs::copy_options::overwrite_existing);
  write_text(f.framefile(), framefile_text);
  return f.framefile();
}

std::string truncated_video(const case_folders& f) {
  const bytes good = read_file(f.good.video_files.at(0));
  const size_t picture = picture_start(good, 15), next = picture_start(good, 16);
  if (next == std::string::npos) return {};
  return lay_out_disc(f, bytes(good.begin(), good.begin() + long(picture + (next - picture) / 2)));
}

std::string not_mpeg2(const case_folders& f) {
  const std::string text = "This is a text file that happens to end in .m2v.\n";
  std::string repeated;
  while (repeated.size() < 20000) repeated += text;
  return lay_out_disc(f, bytes(repeated.begin(), repeated.end()));
}

std::string zero_byte_video(const case_folders& f) { return lay_out_disc(f, bytes{}); }

// The sequence and group headers, cut before the first picture.
std::string video_without_pictures(const case_folders& f) {
  const bytes good = read_file(f.good.video_files.at(0));
  const size_t first = picture_start(good, 0);
  if (first == std::string::npos) return {};
  return lay_out_disc(f, bytes(good.begin(), good.begin() + long(first)));
}

// The real headers, then pictures whose I picture headers lead into noise.
std::string pictures_of_noise(const case_folders& f) {
  const bytes good = read_file(f.good.video_files.at(0));
  const size_t first = picture_start(good, 0);
  if (first == std::string::npos) return {};
  bytes video(good.begin(), good.begin() + long(first));
  for (unsigned n = 0; n < 30; ++n) {
    const bytes header = {0, 0, 1, 0, uint8_t(n >> 2), uint8_t((n << 6) | (1 << 3)), 0xFF, 0xF8};
    const bytes body = noise(10 + n, 3000);
    video.insert(video.end(), header.begin(), header.end());
    video.insert(video.end(), body.begin(), body.end());
  }
  return lay_out_disc(f, video);
}

std::string noise_index(const case_folders& f) {
  write_file(f.index(), noise(1, 4096));
  return lay_out_disc(f);
}

void noise_index_untouched(const case_folders& f) { EXPECT_EQ(read_file(f.index()), noise(1, 4096)); }

// An index whose header fits the video but whose entries are noise.
std::string index_past_the_video(const case_folders& f) {
  const uint64_t size = fs::file_size(f.good.video_files.at(0));
  bytes index = {3, 1, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) index.push_back(uint8_t(size >> (8 * i)));
  const bytes entries = noise(2, 30 * 8);
  index.insert(index.end(), entries.begin(), entries.end());
  write_file(f.index(), index);
  return lay_out_disc(f);
}

// The index the core itself wrote for the other disc's video, put beside this disc's video.
std::string foreign_index(const case_folders& f) {
  if (!f.session.fe.load_game(f.other.framefile)) return {};
  f.session.fe.unload_game();
  const std::string built =
      f.home + "/cache/lair2-1-" + (std::stringstream() << std::hex << fs::file_size(f.other.video_files.at(0))).str() +
      ".dat";
  if (!fs::exists(built)) return {};
  fs::create_directories(f.disc);
  fs::copy_file(built, f.index());
  return lay_out_disc(f);
}

std::string framefile_naming_missing_video(const case_folders& f) {
  return lay_out_disc(f, std::nullopt, ".\n\n0 lair2-1.m2v\n300 lair2-2.m2v\n");
}

std::string framefile_naming_only_missing_video(const case_folders& f) {
  return lay_out_disc(f, std::nullopt, ".\n\n0 nosuch.m2v\n");
}

std::string empty_framefile(const case_folders& f) { return lay_out_disc(f, std::nullopt, ""); }

std::string framefile_of_one_line(const case_folders& f) { return lay_out_disc(f, std::nullopt, ".\n"); }

std::string framefile_with_garbage_lines(const case_folders& f) {
  return lay_out_disc(f, std::nullopt, ".\n\n0 lair2-1.m2v\nfive lair2-1.m2v\n\xff\xfe garbage\n");
}

std::string framefile_of_noise(const case_folders& f) {
  const bytes data = noise(3, 2000);
  return lay_out_disc(f, std::nullopt, std::string(data.begin(), data.end()));
}

std::string framefile_folder_nowhere(const case_folders& f) {
  return lay_out_disc(f, std::nullopt, f.scratch + "/nowhere/at/all\n\n0 lair2-1.m2v\n");
}

// A gzip stream cut after its header, where the game's battery RAM file would be.
const bytes cut_gzip = {0x1f, 0x8b, 0x08, 0, 0, 0, 0, 0, 0, 3, 0x4b, 0x4c};

std::string damaged_ram_file(const case_folders& f) {
  write_file(f.home + "/ram/lair2.gz", cut_gzip);
  return lay_out_disc(f);
}

void ram_file_untouched(const case_folders& f) { EXPECT_EQ(read_file(f.home + "/ram/lair2.gz"), cut_gzip); }

// Running as root reads any file whatever its mode, so a folder stands in for the unreadable file.
std::string unreadable_commands_file(const case_folders& f) {
  fs::create_directories(f.disc + "/lair2.commands");
  return lay_out_disc(f);
}

std::string launcher_without_emulator(const case_folders& f) {
  write_text(f.scratch + "/launch/lair2.bat", "@echo off\r\nrem lair2\r\ncd \"C:\\Games\"\r\nstart lair2.exe -framefile x\r\n");
  return f.scratch + "/launch/lair2.bat";
}

std::string launcher_naming_no_game(const case_folders& f) {
  write_text(f.scratch + "/launch/lair2.bat", "@echo off\r\n\"C:\\Games\\lorvek.exe\" lair2\r\n");
  return f.scratch + "/launch/lair2.bat";
}

// The video lies in a sibling folder; the index the core builds goes to its cache folder only.
std::string video_name_climbing_to_a_sibling(const case_folders& f) {
  fs::create_directories(f.scratch + "/vldp/elsewhere");
  fs::copy_file(f.good.video_files.at(0), f.scratch + "/vldp/elsewhere/lair2-1.m2v");
  fs::create_directories(f.disc);
  write_text(f.framefile(), ".\n\n0 ../elsewhere/lair2-1.m2v\n");
  return f.framefile();
}

void nothing_written_beside_the_sibling_video(const case_folders& f) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(f.scratch + "/vldp/elsewhere"))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"lair2-1.m2v"});
}

std::string video_name_climbing_to_a_system_file(const case_folders& f) {
  return lay_out_disc(f, std::nullopt, ".\n\n0 ../../../../../../../../../../../../etc/passwd\n");
}

std::string video_name_of_a_folder(const case_folders& f) {
  fs::create_directories(f.disc + "/lair2-1.m2v.d");
  return lay_out_disc(f, std::nullopt, ".\n\n0 lair2-1.m2v.d\n");
}

std::string video_name_climbing_nowhere(const case_folders& f) {
  return lay_out_disc(f, std::nullopt, ".\n\n0 ../../nosuch/lair2-1.m2v\n");
}

enum class outcome { error_screen, runs };

struct log_line {
  int level;
  std::string text;  // a fragment; {disc}, {scratch} and {home} are replaced
};

struct bad_content_case {
  std::string name;
  std::string (*lay_out)(const case_folders&);
  outcome end;
  std::vector<log_line> logged = {};
  std::string message = {};                  // the error screen's message
  std::vector<std::string> not_logged = {};  // fragments no line may hold
  void (*check_files)(const case_folders&) = nullptr;
};

constexpr int E = RETRO_LOG_ERROR, W = RETRO_LOG_WARN, I = RETRO_LOG_INFO;
const std::string could_not_start = "The game could not start (see the log)";
const log_line player_failed{E, "Could not initialize laserdisc player"};
const log_line not_mpeg_header{E, "VLDP ERROR : Did not find expected header.  Is this mpeg stream demultiplexed??"};

const bad_content_case cases[] = {
    // A cut video starts: its index holds the pictures up to the cut, the one cut included; how
    // the player copes with the cut picture shows only when it plays.
    {.name = "TruncatedVideo",
     .lay_out = truncated_video,
     .end = outcome::runs,
     .logged = {{I, "Indexing {disc}/./lair2-1.m2v (one time) into {home}/cache/lair2-1-"}, {I, ".dat (16 frames)"}}},
    {.name = "VideoThatIsNotMpeg2",
     .lay_out = not_mpeg2,
     .end = outcome::error_screen,
     .logged = {not_mpeg_header,
                {W, "Could not parse video because file lair2-1.m2v could not be opened."},
                {W, "LDP-VLDP: first video file could not be opened!"},
                player_failed},
     .message = could_not_start},
    {.name = "ZeroByteVideo",
     .lay_out = zero_byte_video,
     .end = outcome::error_screen,
     .logged = {not_mpeg_header, {W, "LDP-VLDP: first video file could not be opened!"}, player_failed},
     .message = could_not_start},
    // A video of headers only opens with an empty index; the first search says it is out of bounds.
    {.name = "VideoWithoutPictures",
     .lay_out = video_without_pictures,
     .end = outcome::runs,
     .logged = {{I, "Using VLDP frame index {home}/cache/lair2-1-"},
                {I, ".dat (0 frames)"},
                {E, "SEARCH ERROR : frame 0 was requested, but it is out of bounds"}}},
    // An index file beside the video that is not this video's is passed over without a word
    // (unless its header fits the video) and the index is built again in the cache folder; the file
    // itself is left as it is.
    // Pictures of noise index like pictures; the decoder finds nothing in them to show.
    {.name = "PicturesOfNoise",
     .lay_out = pictures_of_noise,
     .end = outcome::runs,
     .logged = {{I, ".dat (30 frames)"}, {E, "SEARCH ERROR : the requested frame could not be decoded"}}},
    {.name = "IndexOfNoise",
     .lay_out = noise_index,
     .end = outcome::runs,
     .logged = {{I, "Indexing {disc}/./lair2-1.m2v (one time) into {home}/cache/lair2-1-"}},
     .not_logged = {"Using VLDP frame index {disc}"},
     .check_files = noise_index_untouched},
    {.name = "IndexPointingPastItsVideo",
     .lay_out = index_past_the_video,
     .end = outcome::runs,
     .logged = {{W, "Frame index {disc}/./lair2-1.dat points past the end of its video, ignoring it"},
                {I, "Indexing {disc}/./lair2-1.m2v (one time) into {home}/cache/lair2-1-"}}},
    {.name = "IndexOfAnotherVideo",
     .lay_out = foreign_index,
     .end = outcome::runs,
     .logged = {{I, "Indexing {disc}/./lair2-1.m2v (one time) into {home}/cache/lair2-1-"}},
     .not_logged = {"Using VLDP frame index {disc}"}},
    {.name = "FramefileNamingAMissingVideo",
     .lay_out = framefile_naming_only_missing_video,
     .end = outcome::error_screen,
     .logged = {{E, "Could not open file : {disc}/./nosuch.m2v"}, player_failed},
     .message = "Could not open file : {disc}/./nosuch.m2v"},
    // Only the first video must be there for the game to start; a later one counts when it is
    // searched to.
    {.name = "FramefileNamingAMissingSecondVideo",
     .lay_out = framefile_naming_missing_video,
     .end = outcome::runs,
     .logged = {{E, "VLDP ERROR : Could not open file!"},
                {W, "Could not parse video because file lair2-2.m2v could not be opened."}}},
    {.name = "EmptyFramefile",
     .lay_out = empty_framefile,
     .end = outcome::error_screen,
     .logged = {{W, "Framefile Parse Error: Framefile appears to be empty. Framefile must have at least 2 lines in it."},
                player_failed},
     .message = could_not_start},
    {.name = "FramefileOfOneLine",
     .lay_out = framefile_of_one_line,
     .end = outcome::error_screen,
     .logged = {{W, "Framefile Parse Error: Framefile only has 1 line in it."}, player_failed},
     .message = could_not_start},
    {.name = "FramefileWithGarbageLines",
     .lay_out = framefile_with_garbage_lines,
     .end = outcome::error_screen,
     .logged = {{W, "Framefile Parse Error: Expected a number followed by a string, but on line 3, found this: five lair2-1.m2v"},
                player_failed},
     .message = could_not_start},
    {.name = "FramefileOfNoise",
     .lay_out = framefile_of_noise,
     .end = outcome::error_screen,
     .logged = {{W, "Framefile Parse Error: "}, player_failed},
     .message = could_not_start},
    {.name = "FramefileFolderPointingNowhere",
     .lay_out = framefile_folder_nowhere,
     .end = outcome::error_screen,
     .logged = {{E, "Could not open file : {scratch}/nowhere/at/all/lair2-1.m2v"}, player_failed},
     .message = "Could not open file : {scratch}/nowhere/at/all/lair2-1.m2v"},
    // The test core's "lair2" board keeps no battery RAM: the file is neither read nor replaced.
    {.name = "DamagedBatteryRam",
     .lay_out = damaged_ram_file,
     .end = outcome::runs,
     .not_logged = {"{home}/ram/lair2"},
     .check_files = ram_file_untouched},
    // Extra arguments are optional: the game starts without them, and says why.
    {.name = "UnreadableCommandsFile",
     .lay_out = unreadable_commands_file,
     .end = outcome::runs,
     .logged = {{W, "Could not read {disc}/lair2.commands"}},
     .not_logged = {"Applied arguments from {disc}/lair2.commands"}},
    {.name = "LauncherWithoutEmulatorLine",
     .lay_out = launcher_without_emulator,
     .end = outcome::error_screen,
     .logged = {{E, "No lorvek.exe or Flarn.exe command in {scratch}/launch/lair2.bat"}},
     .message = "No lorvek.exe or Flarn.exe command in {scratch}/launch/lair2.bat"},
    {.name = "LauncherNamingNoGame",
     .lay_out = launcher_naming_no_game,
     .end = outcome::error_screen,
     .logged = {{E, "No lorvek.exe or Flarn.exe command in {scratch}/launch/lair2.bat"}},
     .message = "No lorvek.exe or Flarn.exe command in {scratch}/launch/lair2.bat"},
    {.name = "VideoNameClimbingToASiblingFolder",
     .lay_out = video_name_climbing_to_a_sibling,
     .end = outcome::runs,
     .logged = {{I, "Indexing {disc}/./../elsewhere/lair2-1.m2v (one time) into {home}/cache/lair2-1-"}},
     .check_files = nothing_written_beside_the_sibling_video},
    {.name = "VideoNameClimbingToASystemFile",
     .lay_out = video_name_climbing_to_a_system_file,
     .end = outcome::error_screen,
     .logged = {not_mpeg_header, player_failed},
     .message = could_not_start},
    {.name = "VideoNameOfAFolder",
     .lay_out = video_name_of_a_folder,
     .end = outcome::error_screen,
     .logged = {{E, "Could not open file : {disc}/./lair2-1.m2v.d"}, player_failed},
     .message = "Could not open file : {disc}/./lair2-1.m2v.d"},
    {.name = "VideoNameClimbingNowhere",
     .lay_out = video_name_climbing_nowhere,
     .end = outcome::error_screen,
     .logged = {{E, "Could not open file : {disc}/./../../nosuch/lair2-1.m2v"}, player_failed},
     .message = "Could not open file : {disc}/./../../nosuch/lair2-1.m2v"},
};

void PrintTo(const bad_content_case& c, std::ostream* out) { *out << c.name; }

class BadContent : public ::testing::TestWithParam<bad_content_case> {
 protected:
  void SetUp() override {
    if (std::string why = test_core::missing_interface(); !why.empty()) GTEST_SKIP() << why;
    std::string error;
    good = test_core::game_disc("lair2", error);
    ASSERT_TRUE(good) << error;
    other = test_core::game_disc("lair2", error, 176, 144);
    ASSERT_TRUE(other) << error;
  }
  std::optional<test_media::test_disc> good, other;
};

bool logged_at_level(const headless::frontend& fe, const std::string& text, int level) {
  for (const auto& l : fe.logs())
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  return false;
}

bool logged_anywhere(const headless::frontend& fe, const std::string& text) {
  for (const auto& l : fe.logs())
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

void expect_error_screen(headless::frontend& fe, const std::string& message) {
  EXPECT_TRUE(logged_at_level(fe, "The game cannot start; showing the error, then quitting", RETRO_LOG_ERROR));
  EXPECT_FALSE(logged_anywhere(fe, "Engine ready"));
  ASSERT_FALSE(fe.messages().empty());
  EXPECT_EQ(fe.messages()[0].text, message);
  EXPECT_EQ(fe.run_frames(3), 3u);
  ASSERT_EQ(fe.pictures().size(), 3u);
  EXPECT_EQ(fe.pictures()[2].hash, test_core::black_640x480_hash());
}

void expect_running(headless::frontend& fe, uint64_t frames) {
  EXPECT_TRUE(logged_anywhere(fe, "Engine ready"));
  EXPECT_EQ(fe.run_frames(frames), frames);
  EXPECT_EQ(fe.pictures().size(), frames);
  EXPECT_FALSE(logged_anywhere(fe, "Engine failed"));
  EXPECT_TRUE(fe.messages().empty());
  EXPECT_TRUE(fe.shutdown_requests().empty());
}

TEST_P(BadContent, LogsTheProblemAndTheNextLoadWorks) {
  const bad_content_case& c = GetParam();
  test_core::session s("bad_content_" + c.name, 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  const case_folders f{s, *good, *other, s.scratch, s.scratch + "/vldp/lair2", s.scratch + "/save/lorvek"};
  const std::string content = c.lay_out(f);
  ASSERT_FALSE(content.empty()) << "the case's files could not be laid out";

  ASSERT_TRUE(s.fe.load_game(content));
  if (c.end == outcome::error_screen)
    expect_error_screen(s.fe, f.expand(c.message));
  else
    expect_running(s.fe, 30);
  s.fe.unload_game();
  const auto dump_log = [&] {
    std::string all;
    for (const auto& l : s.fe.logs()) all += std::to_string(l.level) + " " + l.text;
    return all;
  };
  for (const log_line& l : c.logged)
    EXPECT_TRUE(logged_at_level(s.fe, f.expand(l.text), l.level)) << "missing log line: " << f.expand(l.text) << "\nlog:\n" << dump_log();
  for (const std::string& text : c.not_logged)
    EXPECT_FALSE(logged_anywhere(s.fe, f.expand(text))) << "unexpected log line: " << f.expand(text);
  if (c.check_files) c.check_files(f);

  ASSERT_TRUE(s.fe.load_game(good->framefile));
  expect_running(s.fe, 10);
  s.fe.unload_game();
  EXPECT_TRUE(logged_anywhere(s.fe, "Engine finished"));
}

INSTANTIATE_TEST_SUITE_P(Cases, BadContent, ::testing::ValuesIn(cases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
