// A FIFO (or a device) named where the engine expects a file: every place that opens outside files
// refuses it at once, with a line that names it, instead of blocking in open() or read() forever.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "frontend/launcher.h"
#include "ldp/framefile.h"
#include "ldp/soundtrack.h"
#include "ldp/soundtrack_prefetch.h"
#include "ldp/vldp_index.h"
#include "sound/wav_file.h"
#include "ground/home_paths.h"
#include "ground/paths_basic.h"
#include "ground/sram.h"
#include "ground/wrk_file.h"
#include "startup/media_loaders.h"
#include "support/log_capture.h"
#include "support/paths.h"
#include "support/special_files.h"

namespace {

namespace fs = std::filesystem;

// One way into the file system. The test makes a FIFO called file_name in a fresh folder and hands
// its full path to refuses.
struct opener {
  const char* what;
  const char* file_name;  // the FIFO, in the test's folder
  // Opens (or reads) the FIFO the way its module does; true when it was refused.
  std::function<bool(const std::string& path)> refuses;
};

// The file names differ from row to row because the test also builds its scratch folder's name
// from them.
const opener openers[] = {
    {"file layer, reading", "a.bin", [](const std::string& p) { return wrk_open(p.c_str(), WRK_READ) == nullptr; }},
    {"file layer, writing", "b.bin", [](const std::string& p) { return wrk_open(p.c_str(), WRK_WRITE) == nullptr; }},
    {"file layer, appending", "c.bin", [](const std::string& p) { return wrk_open(p.c_str(), WRK_APPEND) == nullptr; }},
    {"stdio stream", "d.bin", [](const std::string& p) { return wrk_fopen(p.c_str(), "rb") == nullptr; }},
    {"stdio stream, writing", "e.bin", [](const std::string& p) { return wrk_fopen(p.c_str(), "wb") == nullptr; }},
    {"file test", "f.bin", [](const std::string& p) { return !wrk_file_exists(p.c_str()); }},
    {"framefile", "disc.txt",
     [](const std::string& p) {
       framefile frames;
       return !read_frame_conversions(p, frames);
     }},
    {"launcher batch file", "game.bat",
     [](const std::string& p) {
       batch_launch launch;
       return !read_batch_launcher(p, launch);
     }},
    {"command file", "game.commands",
     [](const std::string& p) {
       apply_commands_file(p);
       // The call's outcome is not looked at, so this row rests on the time taken and on the
       // logged line.
       return true;
     }},
    {"frame index", "clip.dat",
     [](const std::string& p) {
       vldp_index::frame_index index;
       return !vldp_index::read_dat(p, 1000, index);
     }},
    {"frame index written", "built.dat",
     [](const std::string& p) {
       vldp_index::scan_source source;
       // The source has no bytes to give: the row is about the output path, and the logged line
       // shows that the FIFO was what stopped it.
       source.read = [](void*, uint32_t) { return 0u; };
       return !vldp_index::build_dat(p, 1000, source);
     }},
    {"soundtrack", "track.ogg", [](const std::string& p) { return !soundtrack_open(path_dirname(p) + "/", "track.ogg"); }},
    {"soundtrack prefetch", "early.ogg",
     [](const std::string& p) {
       soundtrack_prefetch_start({p});
       // A null result counts as the refusal. The prefetch is stopped and cleared before
       // returning, so nothing of it is left for the next row.
       const bool refused = soundtrack_prefetch_take(p) == nullptr;
       soundtrack_prefetch_stop_and_clear();
       return refused;
     }},
    {"sample", "beep.wav",
     [](const std::string& p) {
       SDL_AudioSpec spec{};
       Uint8* samples = nullptr;
       Uint32 length = 0;
       return !sound::load_wav(p, spec, &samples, &length);
     }},
    {"picture", "pic.png", [](const std::string& p) { return load_image_file(p.c_str()) == nullptr; }},
    {"whole file", "blob.bin",
     [](const std::string& p) {
       size_t size = 0;
       return load_whole_file(p.c_str(), &size) == nullptr;
     }},
    {"stream for writing", "out.bin", [](const std::string& p) { return open_io_file(p.c_str(), "wb") == nullptr; }},
    {"battery RAM", "game.gz",
     [](const std::string& p) {
       // sram_load gets a bare name and looks in the RAM folder, so that folder is pointed at the
       // FIFO's. TearDown undoes it.
       home_paths::set_ram_dir(path_dirname(p));
       unsigned char ram[16] = {};
       return sram_load("game.gz", ram, sizeof ram) == 0;
     }},
    {"battery RAM saved", "saved.gz.tmp",
     [](const std::string& p) {
       home_paths::set_ram_dir(path_dirname(p));
       unsigned char ram[16] = {};
       // The save is asked for "saved.gz" while the FIFO sits at "saved.gz.tmp", the name the data
       // is first written under.
       return sram_save("saved.gz", ram, sizeof ram) == 0;
     }},
};

class SpecialFiles : public ::testing::TestWithParam<opener> {
 protected:
  void TearDown() override { home_paths::reset(); }
  // As a member it captures from before the test body until after it.
  test_log::log_capture log;
};

TEST_P(SpecialFiles, AFifoIsRefusedAtOnceWithALine) {
  const opener& o = GetParam();
  const std::string dir = test_paths::scratch_dir(std::string("special_files_") + o.file_name);
  const std::string fifo = dir + "/" + o.file_name;
  ASSERT_TRUE(test_special::make_fifo(fifo));
  // Starts false, so an opener that does not get as far as an answer fails the expectation below.
  bool refused = false;
  const auto run = test_special::run_unblocking({fifo}, [&] { refused = o.refuses(fifo); });
  EXPECT_TRUE(run.in_time) << o.what << " blocked on the FIFO for " << run.took.count() << " ms";
  EXPECT_TRUE(refused) << o.what;
  // Flushed first, so that lines still waiting to be written are counted.
  lr_log_flush();
  // At least one line rather than exactly one, which leaves room for an opener that tries the path
  // more than once.
  EXPECT_GE(test_log::logged_count(fifo + " is not a regular file; refusing it"), 1u) << o.what;
}

INSTANTIATE_TEST_SUITE_P(EveryOpener, SpecialFiles, ::testing::ValuesIn(openers),
                         [](const testing::TestParamInfo<opener>& info) {
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so "file layer, reading" becomes "file_layer__reading". Two
                           // descriptions must not turn into the same name.
                           std::string name = info.param.what;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(SpecialFilesOther, DevicesAreRefusedWithALineAndFoldersWithout) {
  test_log::log_capture log;
  EXPECT_EQ(wrk_open("/dev/null", WRK_READ), nullptr);
  EXPECT_EQ(test_log::logged_count("/dev/null is not a regular file; refusing it"), 1u);
  const std::string dir = test_paths::scratch_dir("special_files_folder");
  EXPECT_EQ(wrk_open(dir.c_str(), WRK_READ), nullptr);
  EXPECT_EQ(wrk_fopen(dir.c_str(), "rb"), nullptr);
  // The shorter text matches a refusal of any path. The count is still the 1 from /dev/null, so
  // the two folder attempts added no line.
  EXPECT_EQ(test_log::logged_count("is not a regular file"), 1u) << "a folder is refused without a word";
}

TEST(SpecialFilesOther, ARegularFileStillOpensInEveryMode) {
  const std::string path = test_paths::scratch_dir("special_files_regular") + "/plain.bin";
  // "wb" comes first because it creates the file that "rb" and "r+b" need to find.
  for (const char* mode : {"wb", "rb", "ab", "r+b", "w+b", "a+b"}) {
    FILE* file = wrk_fopen(path.c_str(), mode);
    ASSERT_NE(file, nullptr) << mode;
    // Writing must fail for "rb" alone: the other modes either do not start with r or have a plus
    // after it.
    EXPECT_EQ(std::fputs("x", file) >= 0, mode[0] != 'r' || mode[1] == '+') << mode;
    std::fclose(file);
  }
  // A mode that is none of the standard ones gives null even though the file is there.
  EXPECT_EQ(wrk_fopen(path.c_str(), "q"), nullptr);
}

}  // namespace
