// Loading the pictures: every slot from its file, the bezel folder before the "pics" folder for the
// annunciator pictures, a missing picture failing the load without stopping it, the LED strip's
// colours, and the strip and player characters made ready for the overlay at display set-up.
#include "video/pictures.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "drawing_fixture.h"
#include "ground/home_paths.h"
#include "support/paths.h"
#include "video/overlay.h"
#include "video/video_flags.h"
#include "video/video_settings.h"

namespace {

namespace fs = std::filesystem;
using namespace video;

// Helpers for arranging picture files in scratch folders. A test sets its folders first and loads
// afterwards, since they decide which file each slot gets.
class PicturesTest : public video_test::DrawingTest {
 protected:
  // A data folder with a copy of the built-in pictures, without the files named.
  std::string data_without(std::initializer_list<const char*> missing) {
    // Only a copy is thinned out, so the built-in pictures stay whole for other tests. The copy
    // becomes the data folder, and its path is returned because the log messages contain it.
    const std::string dir = test_paths::scratch_dir("pictures_data");
    fs::create_directories(dir + "/pics");
    for (const auto& entry : fs::directory_iterator(video_test::asset_folder() + "/pics")) {
      const std::string name = entry.path().filename().string();
      // The comparison is between a const char* and a std::string, so it goes by text and not by
      // pointer.
      if (std::find(missing.begin(), missing.end(), name) == missing.end())
        fs::copy_file(entry.path(), dir + "/pics/" + name);
    }
    home_paths::set_data_dir(dir);
    return dir;
  }
  // A w x h black BMP at path.
  static void small_bmp(const std::string& path, int w, int h) {
    // Creates the folders above the file, so callers can name a path such as home/pics that does
    // not exist yet.
    fs::create_directories(fs::path(path).parent_path());
    SDL_Surface* s = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_RGB24);
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0);
    SDL_DestroySurface(s);
  }
  // The width of the picture load_one_bmp finds, which is freed again; 0 when none.
  static int width_found(const char* name) {
    // The caller owns the surface load_one_bmp returns, so it is freed once its width is known.
    // Tests give each candidate file its own width, and the number tells which file was found.
    SDL_Surface* s = load_one_bmp(name, false);
    const int w = s ? s->w : 0;
    if (s) SDL_DestroySurface(s);
    return w;
  }
};

TEST_F(PicturesTest, EverySlotButTwelveHoldsItsPicture) {
  ASSERT_TRUE(load_bmps());
  for (int code = 0; code < led_image_count; ++code) {
    ASSERT_NE(led_image(code), nullptr) << code;
    EXPECT_EQ(led_image(code)->w, 40);
  }
  // Indexed by slot. The 0 stands at slot 12, which is expected to be empty and is skipped before
  // its width would be read.
  const int widths[PIC_SLOT_COUNT] = {206, 206, 66, 106, 70, 136, 828, 30, 30, 152, 152, 152, 0, 220, 220, 220, 220, 220, 220};
  for (int slot = 0; slot < PIC_SLOT_COUNT; ++slot) {
    if (slot == 12) {
      EXPECT_EQ(picture(slot), nullptr);
      continue;
    }
    ASSERT_NE(picture(slot), nullptr) << slot;
    EXPECT_EQ(picture(slot)->w, widths[slot]) << slot;
  }
  EXPECT_EQ(led_image(18), nullptr) << "outside the table";
  EXPECT_EQ(picture(-1), nullptr);
}

// One picture of each kind is left out: a plain bitmap, an LED digit and a PNG. The load reports
// failure as a whole, yet each missing file is logged and leaves only its own slot empty, so code
// using a slot must allow for null even after other pictures have loaded.
TEST_F(PicturesTest, AMissingPictureFailsTheLoadButTheOthersStillLoad) {
  const std::string dir = data_without({"time.bmp", "annunon.png", "led5.bmp"});
  EXPECT_FALSE(load_bmps());
  EXPECT_TRUE(logged("Could not load bitmap: " + dir + "/pics/time.bmp"));
  EXPECT_TRUE(logged("Could not load bitmap: " + dir + "/pics/led5.bmp"));
  EXPECT_TRUE(logged("Could not load png: " + dir + "/pics/annunon.png"));
  EXPECT_EQ(picture(PIC_TIME), nullptr);
  EXPECT_EQ(led_image(5), nullptr);
  // The digit after the missing one is there, so the loop over the digits went on.
  EXPECT_NE(led_image(6), nullptr);
  EXPECT_NE(picture(PIC_OVERLAY_LEDS), nullptr);
  EXPECT_NE(picture(PIC_ANNUN_OFF), nullptr) << "loaded after the missing lamp";
  EXPECT_NE(picture(13), nullptr);
}

TEST_F(PicturesTest, AnnunciatorPicturesComeFromTheBezelFolderFirst) {
  const std::string bezels = test_paths::scratch_dir("pictures_bezels");
  small_bmp(bezels + "/cadet.bmp", 3, 3);
  small_bmp(bezels + "/onspaceace.bmp", 4, 4);
  small_bmp(bezels + "/player1.bmp", 5, 5);  // only annunciator pictures are looked for there
  // The path must be set before loading. Widths 3 and 4 mark pictures from the bezel folder; slot
  // 10 has no file there and falls back to the built-in 152, and player1 keeps its 206 despite the
  // small file of that name.
  set_bezel_path(bezels.c_str());
  ASSERT_TRUE(load_bmps());
  EXPECT_EQ(picture(11)->w, 3);
  EXPECT_EQ(picture(13)->w, 4);
  EXPECT_EQ(picture(10)->w, 152);
  EXPECT_EQ(picture(PIC_PLAYER1)->w, 206);
}

TEST_F(PicturesTest, AFileOfTheNameInTheWorkingFolderComesBeforeHomeAndData) {
  const std::string work = test_paths::scratch_dir("pictures_work");
  // The working folder belongs to the whole process, so it is remembered here and put back at the
  // end. The checks between are EXPECTs, which let the test run on to that last step.
  const fs::path previous = fs::current_path();
  fs::current_path(work);
  home_paths::set_home_dir(work + "/home");
  // The files are added from the weaker place to the stronger: led0 is first found in the home
  // folder with width 7, then in the working folder with width 9. led1 exists in neither and comes
  // from the data folder with width 40.
  small_bmp(work + "/home/pics/led0.bmp", 7, 7);
  EXPECT_EQ(width_found("led0.bmp"), 7) << "the home folder before the data folder";
  small_bmp(work + "/led0.bmp", 9, 9);
  EXPECT_EQ(width_found("led0.bmp"), 9);
  EXPECT_EQ(width_found("led1.bmp"), 40) << "the data folder last";
  fs::current_path(previous);
}

// Every pixel of the strip as loaded, against the strip file recoloured with plain loops.
struct strip_case {
  int mode;
  bool mono;
  const char* file;
};

// Named in test listings by its strip file and whether it is kept white.
void PrintTo(const strip_case& c, std::ostream* os) { *os << c.file << (c.mono ? " mono" : ""); }

// PicturesTest is already a googletest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class StripColours : public PicturesTest, public ::testing::WithParamInterface<strip_case> {};

TEST_P(StripColours, LitWhiteTurnsRedAndUnlitGreyDarkRedUnlessMono) {
  const strip_case c = GetParam();
  // The mode and the mono setting are applied while the strip is loaded, so both are set before
  // load_bmps.
  set_overlay_scoreboard_mode(c.mode);
  set_sboverlaymono(c.mono);
  ASSERT_TRUE(load_bmps());
  // The expected picture is built from the file by separate code, so an error in the loader's
  // recolouring is not repeated in the expectation.
  const golden::bmp_picture expected = golden::recoloured_strip(golden::asset(c.file), c.mono);
  SDL_Surface* strip = picture(PIC_OVERLAY_LEDS);
  ASSERT_EQ(strip->w, expected.w);
  ASSERT_EQ(strip->h, expected.h);
  bool saw_red = false, saw_dark_red = false;
  for (int y = 0; y < strip->h; ++y)
    for (int x = 0; x < strip->w; ++x) {
      // Rows are stepped by the pitch, which may include padding, and pixels by the format's own
      // size, as the loaded strip need not have 4 bytes per pixel.
      const uint8_t* p = static_cast<const uint8_t*>(strip->pixels) + y * strip->pitch + x * strip->format->BytesPerPixel;
      Uint32 value = 0;
      // Copies just the bytes of one pixel into a zeroed value, which avoids reading past a narrow
      // pixel or from an unaligned address.
      std::memcpy(&value, p, strip->format->BytesPerPixel);
      golden::rgb got;
      SDL_GetRGB(value, strip->format, &got.r, &got.g, &got.b);
      ASSERT_EQ(got, expected.at(x, y)) << x << ", " << y;
      // These notes guard against an empty success: the comparison alone would also pass if
      // neither picture had a recoloured pixel.
      saw_red = saw_red || got == golden::rgb{200, 13, 13};
      saw_dark_red = saw_dark_red || got == golden::rgb{56, 0, 0};
    }
  EXPECT_EQ(saw_red, !c.mono);
  EXPECT_EQ(saw_dark_red, !c.mono && c.mode == 2) << "only the second strip has unlit segments";
}

INSTANTIATE_TEST_SUITE_P(Strips, StripColours,
                         ::testing::Values(strip_case{1, false, "overlayleds1.bmp"},
                                           strip_case{2, false, "overlayleds2.bmp"},
                                           strip_case{1, true, "overlayleds1.bmp"},
                                           strip_case{2, true, "overlayleds2.bmp"}));

// The two pictures are copied onto the overlay, so set-up converts them to its pixel format.
// SDL_GetColorKey returns 0 only when a key is set, and the key is compared with black as mapped
// in the picture's own format.
TEST_F(PicturesTest, DisplaySetUpGivesTheStripAndCharactersTheOverlayFormatWithBlackTransparent) {
  set_up_display();
  for (int slot : {int(PIC_OVERLAY_LEDS), int(PIC_LDP1450_FONT)}) {
    SDL_Surface* s = picture(slot);
    EXPECT_EQ(s->format->format, overlay_surface()->format->format) << slot;
    Uint32 key = 0;
    ASSERT_EQ(SDL_GetColorKey(s, &key), 0) << slot;
    EXPECT_EQ(key, SDL_MapRGB(s->format, 0, 0, 0));
  }
}

TEST_F(PicturesTest, FreeingForgetsEveryPicture) {
  ASSERT_TRUE(load_bmps());
  // Freeing must also clear the table: the lookups give null afterwards instead of a dangling
  // surface, and a second call finds nothing left to free.
  free_bmps();
  EXPECT_EQ(led_image(0), nullptr);
  EXPECT_EQ(picture(PIC_OVERLAY_LEDS), nullptr);
  free_bmps();  // twice is harmless
}

}  // namespace
