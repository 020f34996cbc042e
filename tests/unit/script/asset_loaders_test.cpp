// The fonts and pictures a script names are read as the script's own reads are: a relative path
// starts from the folder lfs.chdir chose, only the translation is tried while the host rewrites
// paths, a FIFO is refused with a line (and never waited on), and a file larger than the loader's
// limit is not read.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine_rig.h"
#include "script/host_sprites.h"
#include "script/script_fonts.h"
#include "support/special_files.h"

namespace {

namespace fs = std::filesystem;
using script_test::engine_rig;

constexpr const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void copy_font(const std::string& path) { fs::copy_file(dejavu, path, fs::copy_options::overwrite_existing); }

void write_picture(const std::string& path) {
  SDL_Surface* s = SDL_CreateSurface(8, 4, SDL_PIXELFORMAT_ABGR8888);
  SDL_FillRect(s, nullptr, 0xFF0000FF);
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << SDL_GetError();
  SDL_DestroySurface(s);
}

struct loader {
  const char* name;
  const char* call;     // the Lua call, "{}" standing for the path
  const char* failure;  // its fatal report, "{}" standing for the path
  const char* kind;     // the start of its warning lines
  size_t limit;
  std::function<void(const std::string&)> make;  // writes a file it loads
};

std::string with_path(std::string text, const std::string& path) { return text.replace(text.find("{}"), 2, path); }

const loader loaders[] = {
    {"fontLoad", "return fontLoad('{}', 12)", "FLARN: Unable to load font: {}", "Font", font_file_limit, copy_font},
    {"spriteLoad", "return spriteLoad('{}')", "FLARN: Unable to load sprite {}!", "Image", sprite_file_limit,
     write_picture},
    {"spriteLoadFrames", "return spriteLoadFrames(2, '{}')", "FLARN: Unable to load animation strip {}!", "Image",
     sprite_file_limit, write_picture},
};

class AssetLoaders : public ::testing::TestWithParam<loader> {
 protected:
  void SetUp() override {
    if (!fs::exists(dejavu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    rig.set_overlay(320, 240);
    rig.start("");
  }
  std::string load(const std::string& path) { return rig.run(with_path(GetParam().call, path)); }
  std::string failure(const std::string& path) const { return with_path(GetParam().failure, path); }
  engine_rig rig;
};

TEST_P(AssetLoaders, RelativePathsFollowTheScriptsWorkingFolder) {
  fs::create_directories(rig.dir + "/assets");
  GetParam().make(rig.dir + "/assets/file");
  EXPECT_EQ(rig.run("return lfs.chdir('" + rig.dir + "/assets')"), "true");
  EXPECT_EQ(load("file"), "0");
  EXPECT_EQ(rig.run("return lfs.chdir('..')"), "true");
  EXPECT_EQ(load("assets/file"), "1");
  EXPECT_EQ(rig.run("return lfs.chdir('assets')"), "true");
  EXPECT_EQ(load("assets/file"), "-1") << "a relative path starts from the working folder only";
  EXPECT_EQ(rig.printed, std::vector<std::string>{failure("assets/file")});
}

TEST_P(AssetLoaders, OnlyTheTranslationIsTriedWhileTheHostRewritesPaths) {
  fs::create_directories(rig.dir + "/Game.vantrel");
  fs::create_directories(rig.dir + "/flarn/Game");
  GetParam().make(rig.dir + "/Game.vantrel/translated");
  GetParam().make(rig.dir + "/flarn/Game/untranslated");
  rig.engine().paths.base = rig.dir + "/";
  rig.rewrite_status = true;
  EXPECT_EQ(load("flarn/Game/translated"), "0");
  EXPECT_EQ(load("flarn/Game/untranslated"), "-1");
  EXPECT_EQ(rig.printed, std::vector<std::string>{failure(rig.dir + "/Game.vantrel/untranslated")});
}

TEST_P(AssetLoaders, AFifoIsRefusedWithALineAndNotWaitedOn) {
  const std::string fifo = rig.dir + "/pipe";
  ASSERT_TRUE(test_special::make_fifo(fifo));
  const auto run = test_special::run_unblocking({fifo}, [&] { EXPECT_EQ(load(fifo), "-1"); });
  ASSERT_TRUE(run.in_time) << GetParam().name << " waited " << run.took.count() << " ms on the FIFO";
  // Once more on this thread, which the log lines are captured on.
  EXPECT_EQ(load(fifo), "-1");
  EXPECT_TRUE(rig.logged("FLARN: " + std::string(GetParam().kind) + " " + fifo + ": " + std::strerror(EACCES)));
  EXPECT_EQ(rig.printed, std::vector<std::string>(2, failure(fifo)));
  EXPECT_EQ(rig.quit_requests, 2);
}

TEST_P(AssetLoaders, AFileLargerThanTheLimitIsNotRead) {
  const std::string large = rig.dir + "/large";
  GetParam().make(large);
  fs::resize_file(large, GetParam().limit + 1);  // sparse: nothing is written
  EXPECT_EQ(load(large), "-1");
  EXPECT_TRUE(rig.logged("FLARN: " + std::string(GetParam().kind) + " " + large + ": the file is larger than " +
                         std::to_string(GetParam().limit) + " bytes; not read"));
  fs::resize_file(large, 0);
  GetParam().make(large);
  EXPECT_EQ(load(large), "0") << "the same file within the limit";
}

TEST_P(AssetLoaders, AnEmptyFileIsNotDecoded) {
  const std::string empty = rig.dir + "/empty";
  std::ofstream{empty};
  EXPECT_EQ(load(empty), "-1");
  EXPECT_TRUE(rig.logged("FLARN: " + std::string(GetParam().kind) + " " + empty + ": the file is empty"));
  EXPECT_EQ(rig.printed, std::vector<std::string>{failure(empty)});
}

INSTANTIATE_TEST_SUITE_P(EveryLoader, AssetLoaders, ::testing::ValuesIn(loaders),
                         [](const ::testing::TestParamInfo<loader>& info) { return std::string(info.param.name); });

// The font library reads glyphs from the file's bytes for as long as the font is open, long after
// the load: text drawn with a font loaded earlier still has its glyphs.
TEST(AssetLoaderFonts, AnOpenFontKeepsTheBytesItReadsGlyphsFrom) {
  if (!fs::exists(dejavu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  engine_rig rig;
  rig.set_overlay(320, 240);
  rig.start("");
  EXPECT_EQ(rig.run("return fontLoad('" + std::string(dejavu) + "', 30)"), "0");
  EXPECT_EQ(rig.run("return fontLoad('" + std::string(dejavu) + "', 10)"), "1");
  rig.run("fontUnload(1) fontSelect(0)");
  EXPECT_EQ(rig.run("return fontToSprite('\xE2\x82\xAC Lorvek \xC3\xA9')"), "0");
  EXPECT_EQ(rig.engine().fonts.fonts[1].bytes, nullptr) << "an unloaded font's bytes are released";
  ASSERT_NE(rig.engine().fonts.fonts[0].bytes, nullptr);
  EXPECT_EQ(rig.engine().fonts.fonts[0].bytes->size(), fs::file_size(dejavu));
  EXPECT_GT(rig.engine().sprites.records[0].display->w, 100);
  EXPECT_TRUE(rig.printed.empty());
}

}  // namespace
