// A script's overlay through the built core: over a playing disc the script draws yellow text in
// DejaVu Sans, a green box, a cyan circle and an animated (red, then blue) bar that it turns and
// zooms at every pass; the test finds each on the output pictures, sees the bar turn, grow and
// change frame, and reads the disc's frame codes through it all. The same content with the OpenGL
// renderer gives the pictures the CPU compositor makes (the core checks every GPU frame).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>

#include "support/core_session.h"
#include "support/frame_code.h"
#include "support/gpu_skip.h"
#include "support/script_content.h"
#include "support/test_pictures.h"

namespace {

constexpr const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The overlay is half the 640 x 480 disc picture (320 x 240) and the output shows it twice as
// large: overlay (x, y) covers output (2x, 2y).
std::string overlay_script(const std::string& gif) {
  return R"(
discPlay()
fontLoad(')" + std::string(dejavu) + R"(', 14)
local bar = spriteLoad(')" + gif + R"(')
spriteAnimLoop(true, bar)
spriteAnimPlay(bar)
-- The GIF's frames have no alpha: black, around the turned bar, is keyed out.
spriteResetColorKey(true, bar)
local passes = 0
function onOverlayUpdate()
  passes = passes + 1
  overlayClear()
  colorForeground(255, 255, 0) fontPrint(8, 4, 'LORVEK')
  colorForeground(0, 255, 0) overlayBox(200, 10, 300, 60)
  colorForeground(0, 255, 255) overlayCircle(60, 200, 25)
  spriteRotateAndScale(passes * 7, 1 + (passes % 20) / 10, bar)
  spriteDraw(250, 190, true, bar)
  if passes == 200 then flarnQuit() end
  return 1
end
)";
}

struct box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
  void add(int x, int y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y), ++count;
  }
  int w() const { return x1 - x0 + 1; }
  int h() const { return y1 - y0 + 1; }
};

// What one output picture shows.
struct seen {
  box yellow, green, cyan, red, blue;
  int frame_code = test_media::no_frame_code;
};

seen look(const uint32_t* pixels, int width, int height, size_t pitch) {
  seen s;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[size_t(y) * (pitch / 4) + size_t(x)];
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      const bool hi_r = r > 200, hi_g = g > 200, hi_b = b > 200, lo_r = r < 60, lo_g = g < 60, lo_b = b < 60;
      if (hi_r && hi_g && lo_b) s.yellow.add(x, y);
      if (lo_r && hi_g && lo_b) s.green.add(x, y);
      if (lo_r && hi_g && hi_b) s.cyan.add(x, y);
      if (hi_r && lo_g && lo_b) s.red.add(x, y);
      if (lo_r && lo_g && hi_b) s.blue.add(x, y);
    }
  s.frame_code = test_media::read_frame_code_xrgb(pixels, width, height, pitch);
  return s;
}

bool logged(const headless::frontend& fe, const std::regex& line) {
  for (const auto& record : fe.logs())
    if (std::regex_search(record.text, line)) return true;
  return false;
}

class ScriptOverlayThroughTheCore : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_CORE_INTERFACE();
    std::string error;
    disc = test_core::game_disc("flarn", error, 640, 480);
    ASSERT_TRUE(disc) << error;
  }

  // The content with the GIF the script turns and zooms; returns the batch file that starts it.
  std::string content(const std::string& scratch) {
    const std::string folder = scratch + "/overlay";
    std::filesystem::create_directories(folder);
    std::string error;
    const std::string gif = folder + "/bar.gif";
    EXPECT_TRUE(test_media::make_colour_gif(gif, 40, 10, {{255, 0, 0, 255}, {0, 0, 255, 255}}, 10,
                                            folder + "/ffmpeg.log", error))
        << error;
    return test_core::script_content(scratch, *disc, "overlay", overlay_script(gif));
  }

  std::optional<test_media::test_disc> disc;
};

TEST_F(ScriptOverlayThroughTheCore, TextShapesAndATurningZoomingAnimatedSpriteOverAPlayingDisc) {
  test_core::session s("script_overlay");
  ASSERT_TRUE(s.open) << s.fe.error();
  std::vector<seen> pictures;
  s.fe.set_picture_observer([&](const headless::picture_record& rec, const void* data) {
    if (data) pictures.push_back(look(static_cast<const uint32_t*>(data), int(rec.width), int(rec.height), rec.pitch));

  });
  ASSERT_TRUE(s.fe.load_game(content(s.scratch))) << s.fe.error();
  s.fe.run_frames(400);
  EXPECT_FALSE(s.fe.shutdown_requests().empty()) << "the script did not reach its 200th pass";
  s.fe.unload_game();
  ASSERT_GE(pictures.size(), 60u);

  std::set<int> codes;
  int text = 0, boxes = 0, circles = 0, red = 0, blue = 0, wide = 0, tall = 0;
  int smallest = 1 << 30, largest = 0;
  for (const seen& p : pictures) {
    if (p.frame_code != test_media::no_frame_code) codes.insert(p.frame_code);
    // Text at overlay (8, 4): output (16, 8) on, about 60 x 14 pixels of 14-point glyphs, doubled.
    if (p.yellow.count > 200 && p.yellow.x0 >= 16 && p.yellow.x0 < 24 && p.yellow.y0 >= 8 && p.yellow.x1 < 200 &&
        p.yellow.y1 < 60)
      ++text;
    // The box's corners at overlay (200, 10) and (300, 60).
    if (p.green.x0 == 400 && p.green.y0 == 20 && p.green.x1 == 601 && p.green.y1 == 121) ++boxes;
    // The circle's outermost pixels 24 from (60, 200).
    if (p.cyan.x0 == 72 && p.cyan.x1 == 169 && p.cyan.y0 == 352 && p.cyan.y1 == 449) ++circles;
    const box& bar = p.red.count > p.blue.count ? p.red : p.blue;
    if (bar.count < 50) continue;
    (p.red.count > p.blue.count ? red : blue) += 1;
    // Centred at overlay (250, 190), give or take the turned picture's border.
    EXPECT_LT(std::abs((bar.x0 + bar.x1) / 2 - 500), 12);
    EXPECT_LT(std::abs((bar.y0 + bar.y1) / 2 - 380), 12);
    wide += bar.w() > 3 * bar.h();
    tall += bar.h() > 3 * bar.w();
    smallest = std::min(smallest, std::max(bar.w(), bar.h()));
    largest = std::max(largest, std::max(bar.w(), bar.h()));
  }
  const size_t n = pictures.size();
  EXPECT_GE(codes.size(), 10u) << "the disc did not play under the overlay";
  EXPECT_GE(text * 10, int(n) * 8) << text << " of " << n << " pictures show the text";
  EXPECT_GE(boxes * 10, int(n) * 8) << boxes << " of " << n;
  EXPECT_GE(circles * 10, int(n) * 8) << circles << " of " << n;
  EXPECT_GE(red, 10) << "the first frame of the animation";
  EXPECT_GE(blue, 10) << "the second frame of the animation";
  EXPECT_GE(wide, 5) << "the bar lying";
  EXPECT_GE(tall, 5) << "the bar standing: it turns";
  EXPECT_GT(largest * 10, smallest * 15) << "the bar grows and shrinks: " << smallest << " to " << largest;
  for (const char* line : {"FLARN: User requested a quit.", "Engine finished"})
    EXPECT_TRUE(logged(s.fe, std::regex(line))) << line;
}

// A script fills a green band across its overlay where the subtitle line lies (overlay rows 180 to
// 220, columns 40 to 280) and, for its passes 40 to 99, has an SRT subtitle shown: each frame the
// subtitle step, the script's overlay and then the banner line, so the text lies over the band.
std::string subtitle_script() {
  return R"(
discSetFPS(29.97)
debugPrint("loaded " .. tostring(srtLoad("subs.srt")))
discPlay()
colorForeground(0, 255, 0)
for y = 180, 220 do overlayLine(40, y, 280, y) end
local pass = 0
function onOverlayUpdate()
  pass = pass + 1
  if pass == 40 then srtEnable(true) end
  if pass == 100 then srtEnable(false) end
  if pass == 140 then flarnQuit() end
  return 1
end
)";
}

// The band on an output picture (twice the overlay's size): its green pixels, and the white ones
// within it with their bounds.
struct band {
  int green = 0;
  box white;
};

band look_at_band(const uint32_t* pixels, size_t pitch) {
  band b;
  for (int y = 360; y <= 441; ++y)
    for (int x = 80; x <= 561; ++x) {
      const uint32_t p = pixels[size_t(y) * (pitch / 4) + size_t(x)] & 0xFFFFFF;
      if (p == 0x00FF00) ++b.green;
      if (p == 0xFFFFFF) b.white.add(x, y);
    }
  return b;
}

TEST_F(ScriptOverlayThroughTheCore, ASubtitleShowsOverTheScriptsOwnOverlay) {
  test_core::session s("script_overlay_subtitle");
  ASSERT_TRUE(s.open) << s.fe.error();
  s.fe.set_can_dupe(false);
  // The band, with the subtitle over it (S) or without it (P); anything else is X.
  std::string phases;
  s.fe.set_picture_observer([&](const headless::picture_record& rec, const void* data) {
    if (!data || rec.width != 640 || rec.height != 480) return;
    const band b = look_at_band(static_cast<const uint32_t*>(data), rec.pitch);
    // "ABCDEFGHIJ" in the 6-pixel console font, centred on the 320-wide overlay at row 192 (80%):
    // output columns 260 to 379, rows 384 to 409, the glyphs' own blank edges inside.
    const bool text_in_place = b.white.count > 100 && b.white.x0 >= 260 && b.white.x1 <= 380 &&
                               b.white.y0 >= 384 && b.white.y1 <= 410 && b.white.w() > 100;
    // Around the text (and its outline) the band is still the script's green.
    const bool band_kept = b.green > 30000;
    phases += !band_kept ? 'X' : b.white.count == 0 ? 'P' : text_in_place ? 'S' : 'X';
  });
  const std::string srt = "1\n00:00:00,000 --> 00:10:00,000\nABCDEFGHIJ\n";
  test_core::run_to_end(s.fe, test_core::script_content(s.scratch, *disc, "subtitle", subtitle_script(), {{"subs.srt", srt}}),
                        600);
  EXPECT_TRUE(test_core::has_line(s.fe, "FLARN: loaded true")) << test_core::log_text(s.fe);
  // Pictures before the script's first pass and after its end show no band; in between: without
  // the subtitle, with it, and without it again.
  EXPECT_TRUE(std::regex_match(phases, std::regex("X*P{20,}S{40,}P{20,}X*"))) << phases;
}

// Through the OpenGL renderer, in a suite of the GPU tests' name (the sanitizer runs check them for
// leaks apart, since the driver leaves allocations nothing can name).
class GlScriptOverlay : public ScriptOverlayThroughTheCore {};

TEST_F(GlScriptOverlay, OpenGlPicturesAreTheCpuCompositorsPictures) {
  SKIP_WITHOUT_GPU(headless::hw_api::opengl);
  const char* verify = "LORVEK_LR_VERIFY_GPU";
  setenv(verify, "1", 1);
  test_core::session s("script_overlay_gl");
  ASSERT_TRUE(s.open) << s.fe.error();
  s.fe.hardware().offer(headless::hw_api::opengl);
  s.fe.set_preferred_hw_render(RETRO_HW_CONTEXT_OPENGL_CORE);
  size_t hardware = 0;
  s.fe.set_picture_observer([&](const headless::picture_record& rec, const void*) { hardware += rec.hardware; });
  ASSERT_TRUE(s.fe.load_game(content(s.scratch))) << s.fe.error();
  s.fe.run_frames(150);
  s.fe.unload_game();
  unsetenv(verify);
  EXPECT_TRUE(logged(s.fe, std::regex("Video rendering: GPU \\(OpenGL\\)")));
  EXPECT_GE(hardware, 100u);
  EXPECT_TRUE(logged(s.fe, std::regex("GPU renderer: 0 of [1-9][0-9]* frames checked against the CPU renderer differed")))
      << "every OpenGL frame is the CPU compositor's picture";
}

}  // namespace
