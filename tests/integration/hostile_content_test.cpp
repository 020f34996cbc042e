// Hostile discs and files through the built core: FIFOs where files are expected, the shared
// hostile-media reproducers (at start-up, where the player opens and searches every file, and
// through the core's decoder thread), framefiles with frame numbers at and beyond 32 bits, and
// folder and content paths longer than any fixed buffer. Each gives a clear line and a clean run
// or the error screen; nothing blocks, and unloading never hangs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "support/core_decoder.h"
#include "support/core_session.h"
#include "support/paths.h"
#include "support/special_files.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string hostile_media() { return test_paths::shared_testdata() + "/hostile-media/"; }

bool logged(const headless::frontend& fe, const std::string& text) {
  for (const auto& line : fe.logs())
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

class HostileContent : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_CORE_INTERFACE();
    std::string error;
    good = test_core::game_disc("lair2", error);
    ASSERT_TRUE(good) << error;
    ASSERT_TRUE(fs::is_directory(hostile_media())) << hostile_media();
  }
  // A framefile in the session's disc folder, naming `entries` in `folder`.
  std::string framefile(test_core::session& s, const std::string& folder,
                        const std::vector<std::pair<long long, std::string>>& entries) {
    const std::string path = s.scratch + "/vldp/lair2/lair2.txt";
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path);
    out << folder << "\n";
    for (const auto& [start, name] : entries) out << start << " " << name << "\n";
    return path;
  }
  std::optional<test_media::test_disc> good;
};

// Where a FIFO stands in the case's disc folder (or as the content), and whether the game still
// starts around it.
struct fifo_place {
  const char* what;
  const char* fifo;     // relative to the disc folder (scratch/vldp/lair2)
  bool content_is_bat;  // the content is the FIFO itself, a launcher file
  bool game_starts;
};

const fifo_place places[] = {
    {"launcher", "lair2.bat", true, false},      {"command_file", "lair2.commands", false, true},
    {"framefile", "lair2.txt", false, false},    {"video", "lair2-1.m2v", false, false},
    {"frame_index", "lair2-1.dat", false, true}, {"soundtrack", "lair2-1.ogg", false, true},
};

class FifoPlaces : public HostileContent, public ::testing::WithParamInterface<fifo_place> {};

TEST_P(FifoPlaces, AFifoIsRefusedWithALineAndNothingHangs) {
  const fifo_place& place = GetParam();
  test_core::session s(std::string("fifo_") + place.what, 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  const std::string disc = s.scratch + "/vldp/lair2";
  fs::create_directories(disc);
  if (std::string(place.fifo) != "lair2.txt") {
    std::ofstream(disc + "/lair2.txt") << ".\n\n0 lair2-1.m2v\n";
  }
  for (const auto& [file, from] : {std::pair{"lair2-1.m2v", good->video_files.at(0)},
                                   std::pair{"lair2-1.ogg", good->soundtrack_files.at(0)}})
    if (std::string(place.fifo) != file) fs::create_symlink(from, disc + "/" + file);
  const std::string fifo = disc + "/" + place.fifo;
  ASSERT_TRUE(test_special::make_fifo(fifo));
  const std::string content = place.content_is_bat ? fifo : disc + "/lair2.txt";

  bool loaded = false;
  const auto run = test_special::run_unblocking(
      {fifo},
      [&] {
        loaded = s.fe.load_game(content);
        s.fe.run_frames(30);
        s.fe.unload_game();
      },
      20s);
  EXPECT_TRUE(run.in_time) << "blocked on the FIFO for " << run.took.count() << " ms";
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(logged(s.fe, std::string("/") + place.fifo + " is not a regular file; refusing it"));
  EXPECT_EQ(logged(s.fe, "The game cannot start"), !place.game_starts);
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, FifoPlaces, ::testing::ValuesIn(places),
                         [](const testing::TestParamInfo<fifo_place>& info) { return std::string(info.param.what); });

// Start-up opens every file of the framefile and searches its first frame (no frame index exists
// yet), then opens the first again: the reproducers go through the core's whole player there.
TEST_F(HostileContent, ReproducersAtStartUpRunClean) {
  test_core::session s("hostile_startup", 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  const std::string content = framefile(s, hostile_media(),
                                         {{0, "mpeg2-size-shrink-overread.m2v"},
                                          {1000, "mpeg2-heap-write-in-search-replay.m2v"},
                                          {2000, "mpeg2-null-display-buffer.min.m2v"}});
  ASSERT_TRUE(s.fe.load_game(content));
  EXPECT_EQ(s.fe.run_frames(60), 60u);
  s.fe.unload_game();
  EXPECT_FALSE(logged(s.fe, "The game cannot start"));
  EXPECT_TRUE(logged(s.fe, "SEARCH ERROR : the requested frame could not be decoded"));
  EXPECT_TRUE(logged(s.fe, "VLDP ERROR : the picture size 79x3840 is larger than 1920x1080"));
  ASSERT_FALSE(s.fe.pictures().empty());
  EXPECT_EQ(s.fe.pictures().back().width, 64u) << "the first file's picture size";
}

// A board that searches and plays the reproducers through the core's own player, one command at a
// time as its program would (the test core's "gpworld" board takes the recipe from its command
// line): the repeated search, the size change and back, the oversized file, and every other
// command on what is left.
TEST_F(HostileContent, ReproducersSearchedAndPlayedByATestBoard) {
  test_core::session s("hostile_board", 2, test_paths::test_drivers_core_library());
  ASSERT_TRUE(s.open) << s.fe.error();
  const std::string folder = s.scratch + "/vldp/gpworld";
  fs::create_directories(folder);
  std::ofstream(folder + "/gpworld.txt") << hostile_media() << "\n\n0 mpeg2-size-shrink-overread.m2v\n"
                                         << "1000 mpeg2-heap-write-in-search-replay.m2v\n"
                                         << "2000 mpeg2-null-display-buffer.min.m2v\n";
  std::ofstream(folder + "/gpworld.commands")
      << "-testrecipe s1000,s1000,p30,s1000,s0,s7,p120,s1,p30,f3,x2,p10,x1,z,t,s2000,p10,s5,p10\n";
  std::set<unsigned> widths;
  s.fe.set_picture_observer([&](const headless::picture_record& r, const void*) { widths.insert(r.width); });
  ASSERT_TRUE(s.fe.load_game(folder + "/gpworld.txt"));
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!logged(s.fe, "test board: recipe done") && std::chrono::steady_clock::now() < deadline) s.fe.run_frames(10);
  s.fe.unload_game();
  EXPECT_TRUE(logged(s.fe, "test board: recipe done"));
  EXPECT_FALSE(logged(s.fe, "The game cannot start"));
  EXPECT_TRUE(logged(s.fe, "SEARCH ERROR : the requested frame could not be decoded"));
  EXPECT_TRUE(logged(s.fe, "VLDP : the picture size changes from 64x48 to 32x32 within the stream"));
  EXPECT_TRUE(logged(s.fe, "VLDP ERROR : the picture size 79x3840 is larger than 1920x1080"));
  EXPECT_TRUE(logged(s.fe, "test board: s7 ends with status 4 at frame 7"));
  EXPECT_TRUE(logged(s.fe, "test board: s1 ends with status 4 at frame 1"));
  EXPECT_TRUE(logged(s.fe, "test board: s5 ends with status 4 at frame 5"));
  EXPECT_TRUE(widths.count(64) && widths.count(32)) << "the pictures followed the stream's size";
}

// The reproducers' recipes once more on the core's decoder thread alone, driven through its export
// by a host that takes each picture at the size last announced (a picture smaller than that would
// be read past its end, which the sanitizer build reports).
TEST_F(HostileContent, ReproducersThroughTheCoresDecoderThread) {
  test_core::session s("hostile_decoder", 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  {
    test_core::core_decoder d(s.fe);
    ASSERT_TRUE(d.started());
    auto reproducer = [&](const char* name) { return test_core::indexed(hostile_media() + name, s.scratch); };
    // Searched twice: the cached header once replayed a picture and a smaller sequence header.
    ASSERT_TRUE(d.open(reproducer("mpeg2-heap-write-in-search-replay.m2v")));
    EXPECT_FALSE(d.search(0));
    EXPECT_FALSE(d.search(0));
    // A 64x48 stream that becomes 32x32: search 0, search 7, play, search 1.
    ASSERT_TRUE(d.open(reproducer("mpeg2-size-shrink-overread.m2v")));
    EXPECT_EQ(d.announced_width(), 64);
    EXPECT_TRUE(d.search(0));
    EXPECT_TRUE(d.search(7));
    d.play(30);
    EXPECT_EQ(d.announced_width(), 32) << "the picture size followed the stream";
    EXPECT_EQ(d.announced_height(), 32);
    EXPECT_TRUE(d.search(1));
    EXPECT_EQ(d.announced_width(), 64);
    // Open, search 0: its 79x3840 picture is larger than the front end may receive.
    EXPECT_FALSE(d.open(reproducer("mpeg2-null-display-buffer.min.m2v")));
    // The thread still serves a sound disc.
    ASSERT_TRUE(d.open(test_core::indexed(good->video_files.at(0), s.scratch)));
    const int before = d.shown();
    EXPECT_TRUE(d.search(12));
    EXPECT_GT(d.shown(), before);
  }
  s.fe.close_core();  // flushes what the thread logged
  EXPECT_TRUE(logged(s.fe, "VLDP : the picture size changes from 64x48 to 32x32 within the stream"));
  EXPECT_TRUE(logged(s.fe, "SEARCH ERROR : the requested frame could not be decoded"));
  EXPECT_TRUE(logged(s.fe, "VLDP ERROR : the picture size 79x3840 is larger than 1920x1080"));
}

TEST_F(HostileContent, FramefilesWithFrameNumbersAtAndBeyondThirtyTwoBits) {
  {
    // Start frames near both ends of the range (the reproducer's text as the game's framefile):
    // read whole, then its first file is missing.
    test_core::session s("hostile_limits", 2, test_core::blank_board_core());
    ASSERT_TRUE(s.open) << s.fe.error();
    std::ifstream in(hostile_media() + "framefile-mpeg_info-overflow.txt");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string content = framefile(s, ".", {});
    std::ofstream(content) << text;
    ASSERT_TRUE(s.fe.load_game(content));
    s.fe.unload_game();
    EXPECT_TRUE(logged(s.fe, "Could not open file : " + s.scratch + "/vldp/lair2/./a.m2v"));
  }
  test_core::session s("hostile_wrap", 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  const std::string content = framefile(s, fs::path(good->video_files.at(0)).parent_path().string(),
                                        {{99999999999999LL, "lair2-1.m2v"}});
  ASSERT_TRUE(s.fe.load_game(content));
  s.fe.unload_game();
  EXPECT_TRUE(logged(s.fe, "Framefile Parse Error: Frame number out of range on line 2: 99999999999999 lair2-1.m2v"));
  EXPECT_TRUE(logged(s.fe, "The game cannot start"));
}

// A folder path of more than 400 characters, from `root` down.
std::string long_folder(const std::string& root, char letter) {
  std::string folder = root;
  while (folder.size() < 450) folder += "/" + std::string(50, letter);
  fs::create_directories(folder);
  return folder;
}

// Paths are words of the engine's command line: cut, a save folder once made the core create a
// truncated folder (and its "ram") beside the real one, and a long content path did not open.
TEST_F(HostileContent, LongSaveFolderAndContentPathAreUsedWhole) {
  test_core::session s("hostile_long_paths", 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  const std::string save = long_folder(s.scratch + "/save", 's');
  s.fe.set_save_directory(save);
  const std::string disc = long_folder(s.scratch + "/content", 'c') + "/vldp/lair2";
  fs::create_directories(disc);
  fs::create_symlink(good->video_files.at(0), disc + "/lair2-1.m2v");
  std::ofstream(disc + "/lair2.txt") << ".\n\n0 lair2-1.m2v\n";
  ASSERT_TRUE(s.fe.load_game(disc + "/lair2.txt"));
  EXPECT_EQ(s.fe.run_frames(30), 30u);
  s.fe.unload_game();
  EXPECT_FALSE(logged(s.fe, "The game cannot start"));
  EXPECT_TRUE(fs::is_directory(save + "/lorvek/ram"));
  // Nothing was made from a cut path: every folder below the save folder lies on the whole path
  // to the RAM folder, or inside the home folder.
  const std::string home = save + "/lorvek";
  for (const auto& entry : fs::recursive_directory_iterator(s.scratch + "/save")) {
    if (!entry.is_directory()) continue;
    const std::string folder = entry.path().string() + "/";
    EXPECT_TRUE((home + "/ram/").rfind(folder, 0) == 0 || folder.rfind(home + "/", 0) == 0) << folder;
  }
}

}  // namespace
