// The soundtrack prefetch: which files are listed, reading large files whole, missing files,
// cancelling in the middle of a file, and a soundtrack opened while it is still on its way.
#include "ldp/soundtrack_prefetch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "ldp/soundtrack.h"
#include "soundtrack_fixture.h"

namespace soundtrack_test {
namespace {

std::vector<Uint8> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PrefetchTest : public SoundtrackTest {
 protected:
  // Lines the worker thread logged reach the capture when the queue is flushed.
  int worker_lines(const std::string& text) {
    lr_log_flush();
    return count_lines(text);
  }
  // A sparse file as large as one soundtrack may be held in memory.
  std::string add_largest_held(const std::string& name) {
    const std::string path = add_bytes(name, {});
    std::filesystem::resize_file(path, soundtrack_memory().per_file);
    return path;
  }
};

TEST_F(PrefetchTest, ListsEachSoundtrackOnceAndSkipsMp4AndShortNames) {
  const auto list =
      soundtrack_prefetch_list(folder, {"a.m2v", "clip.mp4", "b.m2v", "a.m2v", "a.mpg", "x.m", "movie.MKV"}, "");
  EXPECT_EQ(list, (std::vector<std::string>{folder + "a.ogg", folder + "b.ogg"}));
}

TEST_F(PrefetchTest, TheSuffixIsUsedWhereItsFileExistsAndTheChoiceIsRemembered) {
  add_bytes("a_alt.ogg", {1});
  EXPECT_EQ(soundtrack_file_for(folder, "a.m2v", "_alt"), "a_alt.ogg");
  EXPECT_EQ(soundtrack_file_for(folder, "b.m2v", "_alt"), "b.ogg");
  EXPECT_EQ(soundtrack_file_for(folder, "b.m2v", ""), "b.ogg");
  EXPECT_EQ(soundtrack_file_for(folder, "ab", ""), "ab.ogg");
  add_bytes("b_alt.ogg", {1});
  EXPECT_EQ(soundtrack_file_for(folder, "b.m2v", "_alt"), "b.ogg");
  soundtrack_prefetch_stop_and_clear();
  EXPECT_EQ(soundtrack_file_for(folder, "b.m2v", "_alt"), "b_alt.ogg");
}

TEST_F(PrefetchTest, ASoundtrackOverOneMebibyteArrivesWhole) {
  const std::string path = add_marked("long.ogg", 80);
  const auto expected = file_bytes(path);
  ASSERT_GT(expected.size(), 1024u * 1024u);
  // Two video files with the same stem share one soundtrack, read once.
  soundtrack_prefetch_start(soundtrack_prefetch_list(folder, {"long.m2v", "long.mpg"}, ""));
  const ogg_buf bytes = soundtrack_prefetch_take(path);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(*bytes, expected);
  EXPECT_FALSE(soundtrack_prefetch_is_pending(path));
  EXPECT_EQ(worker_lines("Read " + path + " ("), 1);
  // Taking it again shares the same bytes.
  EXPECT_EQ(soundtrack_prefetch_take(path), bytes);
  soundtrack_prefetch_stop_and_clear();
  EXPECT_EQ(soundtrack_prefetch_take(path), nullptr);
  EXPECT_EQ(bytes->size(), expected.size());  // a holder keeps its bytes after the clear
}

TEST_F(PrefetchTest, AMissingSoundtrackIsDroppedAndOpeningItFailsClearly) {
  const std::string path = folder + "absent.ogg";
  soundtrack_prefetch_start({path});
  EXPECT_EQ(soundtrack_prefetch_take(path), nullptr);
  EXPECT_FALSE(soundtrack_prefetch_is_pending(path));
  EXPECT_FALSE(soundtrack_open(folder, "absent.ogg"));
  EXPECT_EQ(count_lines("No audio file (absent.ogg) was found to go with the opened video file"), 1);
}

TEST_F(PrefetchTest, StoppingInTheMiddleOfAFileDropsEverything) {
  const std::string big = add_largest_held("big.ogg");
  const std::string small = add_marked("small.ogg", 1);
  soundtrack_prefetch_start({small, big, small + ".2"});
  ASSERT_NE(soundtrack_prefetch_take(small), nullptr);
  soundtrack_prefetch_stop_and_clear();
  EXPECT_EQ(worker_lines("Soundtrack prefetch cancelled while reading " + big), 1);
  EXPECT_EQ(worker_lines("Read " + big), 0);
  for (const std::string& path : {small, big}) {
    EXPECT_FALSE(soundtrack_prefetch_is_pending(path));
    EXPECT_EQ(soundtrack_prefetch_take(path), nullptr);
  }
  // A new prefetch after the cancel works.
  soundtrack_prefetch_start({small});
  EXPECT_NE(soundtrack_prefetch_take(small), nullptr);
}

TEST_F(PrefetchTest, OpeningASoundtrackStillOnItsWayWaitsForIt) {
  // The worker is held up reading a large file; the soundtrack after it stays pending until then.
  const std::string held = add_largest_held("held.ogg");
  const std::string path = add_marked("disc.ogg", 1);
  soundtrack_prefetch_start({held, path});
  ASSERT_TRUE(soundtrack_prefetch_is_pending(path));
  EXPECT_TRUE(soundtrack_open(folder, "disc.ogg"));
  EXPECT_EQ(count_lines("Waiting for the soundtrack to finish loading"), 1);
  soundtrack_play(0);
  EXPECT_GT(pull(2940).size(), 0u);
}

// A disc may name a soundtrack of any size: one larger than a soundtrack may hold in memory is
// never read whole (it plays from the file), and the disc's soundtracks together stay within theirs.
TEST_F(PrefetchTest, MemoryHeldIsBoundedPerFileAndPerDisc) {
  const std::string huge = add_bytes("huge.ogg", {});
  std::filesystem::resize_file(huge, 1536ull << 20);  // sparse, 1.5 GiB
  std::vector<std::string> paths{huge};
  // Smaller limits keep the test's own memory small; the fixture puts the defaults back.
  soundtrack_memory() = {1 << 20, 3 << 20};
  const uint64_t files_that_fit = 3;
  for (uint64_t i = 0; i <= files_that_fit; ++i) paths.push_back(add_largest_held("part" + std::to_string(i) + ".ogg"));
  soundtrack_prefetch_start(paths);
  EXPECT_EQ(soundtrack_prefetch_take(huge), nullptr);
  EXPECT_EQ(worker_lines("Not prefetching " + huge + " (1536.0 MB): a soundtrack that large is played from the file"), 1);
  uint64_t held = 0;
  for (size_t i = 1; i < paths.size(); ++i)
    if (const ogg_buf bytes = soundtrack_prefetch_take(paths[i])) held += bytes->size();
  EXPECT_EQ(held, files_that_fit << 20) << "every file that fits, and no more";
  EXPECT_EQ(soundtrack_prefetch_take(paths.back()), nullptr);
  EXPECT_EQ(worker_lines("Not prefetching " + paths.back() + ": the disc's soundtracks already hold 3.0 MB"), 1);
}

TEST_F(PrefetchTest, AnEmptyListEndsTheWorkerAtOnce) {
  soundtrack_prefetch_start({});
  soundtrack_prefetch_stop_and_clear();
  SUCCEED();
}

}  // namespace
}  // namespace soundtrack_test
