/*
 * Exercises the base game class, mostly through a recording_game that the fixture installs, and
 * through a plain game where the base class's own answers matter. The tests follow a game's life:
 * defaults and options first, then overlay surfaces, memory and ports, and last saved RAM and the
 * scheduler. Settings such as overlay size, disc rate and RAM buffer are made before init_video or
 * pre_init, which act on them. Tests of what happens once per game, or from one run to the next,
 * make a second object in the same process.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "machine_fakes.h"
#include "platform/sdl3.h"
#include "ground/home_paths.h"
#include "ground/quit_flag.h"
#include "support/paths.h"

using namespace machine_fakes;

namespace {

class Game : public ::testing::Test {
 protected:
  recording_game g;
  void SetUp() override { install(g); }
  // Frees the surfaces while the game is still installed, and puts the RAM directory back so that
  // a path set by one test does not reach the next.
  void TearDown() override {
    g.shutdown_video();
    home_paths::reset();
    uninstall();
  }
};

TEST_F(Game, ANewObjectHasTheBaseDefaults) {
  auto owned = std::make_unique<game>();  // 1 MiB of address space: not on the stack
  game& plain = *owned;
  EXPECT_STREQ(plain.get_short_name(), "game");
  EXPECT_EQ(plain.get_game_type(), 0);
  EXPECT_TRUE(plain.get_video_overlay_needs_update());
  EXPECT_EQ(plain.get_overlay_bpp(), 8);
  EXPECT_EQ(plain.get_vertical_stretch(), 24);
  EXPECT_EQ(plain.get_script_option(), -1);
  EXPECT_EQ(plain.get_disc_fpks(), 0u);
  EXPECT_EQ(plain.get_video_overlay(0), nullptr);
  EXPECT_EQ(plain.cpu_mem_read(Uint16(0xFFFF)), 0);
  EXPECT_TRUE(plain.load_roms());  // no ROM list
}

// The rate is multiplied by 1000 to give a whole number: 29.97 frames per second becomes 29970,
// and an unset rate of 0.0 stays 0. Each rate gets a new game, so none carries over.
TEST_F(Game, DiscRateBecomesFramesPerThousandSeconds) {
  struct rate_case {
    double fps;
    Uint32 fpks;
  };
  for (rate_case c : {rate_case{0.0, 0}, rate_case{29.97, 29970}, rate_case{23.976, 23976}, rate_case{25.0, 25000}}) {
    auto fresh = std::make_unique<recording_game>();
    fresh->set_disc_fps(c.fps);
    EXPECT_TRUE(fresh->pre_init());
    EXPECT_EQ(fresh->get_disc_fpks(), c.fpks) << c.fps;
  }
}

// The second argument, when true, raises the depth from 8 to 32 bits. A later false does not lower
// it: the call with 9 leaves the depth at 32 and the options at 0.
TEST_F(Game, OverlayOptions) {
  g.set_overlay_option(3, false);
  EXPECT_TRUE(g.get_overlay_option(3));
  EXPECT_EQ(g.get_overlay_bpp(), 8);
  g.set_overlay_option(0, true);
  EXPECT_EQ(g.get_overlay_options(), 0);
  EXPECT_EQ(g.get_overlay_bpp(), 32);
  g.set_overlay_option(9, false);
  EXPECT_EQ(g.get_overlay_bpp(), 32);
  EXPECT_EQ(g.get_overlay_options(), 0);
  g.set_overlay_option(7, true);
  EXPECT_FALSE(g.get_overlay_option(8));
  EXPECT_TRUE(g.get_overlay_option(7));
}

TEST_F(Game, InitVideoMakesTheOverlaySurfaces) {
  g.set_overlay(320, 240, 16, 2);
  EXPECT_TRUE(g.init_video());
  ASSERT_NE(g.get_video_overlay(0), nullptr);
  ASSERT_NE(g.get_video_overlay(1), nullptr);
  EXPECT_EQ(g.get_video_overlay(2), nullptr);
  EXPECT_EQ(g.get_video_overlay(0)->w, 320);
  EXPECT_EQ(g.get_video_overlay(0)->format->format, SDL_PIXELFORMAT_INDEX8);
  g.shutdown_video();
  EXPECT_EQ(g.get_video_overlay(0), nullptr);

  // The pixel format is chosen when the surfaces are made, so the option has to come before
  // init_video. The size set earlier outlives shutdown_video and is not given again.
  g.set_overlay_option(1, true);
  EXPECT_TRUE(g.init_video());
  EXPECT_EQ(g.get_video_overlay(0)->format->format, SDL_PIXELFORMAT_ABGR8888);
}

// Doing without an overlay counts as success and makes no surface. Wanting one while no size was
// set is a failure that is also logged.
TEST_F(Game, InitVideoWithoutOverlaySucceedsAndWithoutSizeFails) {
  g.set_overlay_wanted(false);
  EXPECT_TRUE(g.init_video());
  EXPECT_EQ(g.get_video_overlay(0), nullptr);
  g.set_overlay_wanted(true);
  EXPECT_FALSE(g.init_video());
  EXPECT_TRUE(logged("See init_video() inside game for what you need to do to fix a problem"));
}

// With two surfaces, three changed frames hand over 1, 0 and 1. An unchanged blit keeps surface 1
// active and repaints nothing, while force_blit repaints regardless, taking the count from 3 to 4.
TEST_F(Game, BlitHandsOverTheSurfacesInTurnOnlyWhenChanged) {
  g.set_overlay(64, 32, 4, 2);
  ASSERT_TRUE(g.init_video());
  std::vector<SDL_Surface*> handed;
  for (int i = 0; i < 3; ++i) {
    // A blit clears this flag, so each round has to set it again to get a repaint.
    g.set_video_overlay_needs_update(true);
    g.blit();
    handed.push_back(g.get_active_video_overlay());
  }
  EXPECT_EQ(handed, (std::vector<SDL_Surface*>{g.get_video_overlay(1), g.get_video_overlay(0), g.get_video_overlay(1)}));
  EXPECT_EQ(g.repaints, 3);
  g.blit();  // nothing changed
  EXPECT_EQ(g.repaints, 3);
  EXPECT_EQ(g.get_active_video_overlay(), g.get_video_overlay(1));
  g.force_blit();
  EXPECT_EQ(g.repaints, 4);
}

// Marks the first pixel byte to tell an old surface from a new one, which SDL creates zeroed.
// Comparing pointers would not do, since a new surface may be given the freed one's address.
void mark(SDL_Surface* s) { static_cast<Uint8*>(s->pixels)[0] = 0xAB; }
bool marked(SDL_Surface* s) { return static_cast<Uint8*>(s->pixels)[0] == 0xAB; }

TEST_F(Game, ResizeRecreatesTheOverlayOncePerGame) {
  g.set_overlay(64, 32, 4, 1);
  ASSERT_TRUE(g.init_video());
  mark(g.get_video_overlay(0));
  g.resize();
  ASSERT_NE(g.get_video_overlay(0), nullptr);
  EXPECT_FALSE(marked(g.get_video_overlay(0))) << "the first resize re-creates the surface";
  mark(g.get_video_overlay(0));
  g.resize();
  EXPECT_TRUE(marked(g.get_video_overlay(0))) << "a second resize of the same game does nothing";

  // The next load's game (in the same process) resizes again.
  auto next = std::make_unique<recording_game>();
  next->set_overlay(64, 32, 4, 1);
  ASSERT_TRUE(next->init_video());
  mark(next->get_video_overlay(0));
  next->resize();
  EXPECT_FALSE(marked(next->get_video_overlay(0)));
  // The fixture shuts down only g's video, so this second game has to free its own surfaces.
  next->shutdown_video();
}

// The amount is taken off the default of 24, so 4 gives 20. The second call would give 22 or 18 if
// it counted, but the value stays at 20.
TEST_F(Game, VerticalStretchIsSetOnce) {
  g.set_vertical_stretch(4);
  EXPECT_EQ(g.get_vertical_stretch(), 20);
  g.set_vertical_stretch(2);
  EXPECT_EQ(g.get_vertical_stretch(), 20);
}

// The casts pick between the 16-bit and 32-bit overloads. Each is tried at its highest address:
// FFFF for the first and FFFFF, the last byte of 1 MiB, for the second.
TEST_F(Game, MemoryDefaultsAreOneArrayAccess) {
  game& base = g;
  base.cpu_mem_write(Uint16(0xFFFF), 0x5A);
  EXPECT_EQ(g.memory()[0xFFFF], 0x5A);
  EXPECT_EQ(base.cpu_mem_read(Uint16(0xFFFF)), 0x5A);
  base.cpu_mem_write(Uint32(0xFFFFF), 0x33);
  EXPECT_EQ(base.cpu_mem_read(Uint32(0xFFFFF)), 0x33);
}

// The log names only the low byte of the port, in hex: 0x1234 is reported as 34 and 0x10FF as ff.
TEST_F(Game, UnhandledHardwareRequestsLogAndAnswerNeutrally) {
  auto owned = std::make_unique<game>();
  game& plain = *owned;
  EXPECT_EQ(plain.port_read(0x1234), 0);
  EXPECT_TRUE(logged("CPU port 34 read requested, but this function iss unimplemented!"));
  plain.port_write(0x10FF, 0x7);
  EXPECT_TRUE(logged("CPU port ff write requested (value 7) but this function is unimplemented!"));
  EXPECT_FALSE(plain.set_bank(1, 2));
  EXPECT_TRUE(logged("ERROR: The ability to set bank values is not supported in this game."));
  plain.do_irq(0);
  EXPECT_TRUE(logged("Unhandled IRQ in generic game class!  This is probably not what you want!"));
  plain.do_nmi();
  EXPECT_TRUE(logged("Unhandled NMI in generic game class!  This is probably not what you want!"));
  plain.input_enable(3, -1);
  EXPECT_TRUE(logged("generic input_enable function called, does nothing"));
  plain.set_version(2);
  EXPECT_TRUE(logged("There are no alternate versions defined for the game you have chosen!"));
  EXPECT_FALSE(plain.handle_cmdline_arg("-whatever"));
}

TEST_F(Game, PauseSwitchDoesNothingUnlessTheDiscPlays) {
  g.toggle_pause();
  EXPECT_FALSE(g.get_game_paused());
}

// The second game finds the file by sharing the short name and the RAM directory. Its buffer
// starts zeroed while the saved bytes run 0, 3, 6 up to 93, so a match shows that the load filled
// it.
TEST_F(Game, BatteryRamIsSavedAtShutdownAndLoadedAtTheNextStart) {
  std::string ram = test_paths::scratch_dir("game_sram");
  home_paths::set_ram_dir(ram);
  Uint8 board[32];
  for (int i = 0; i < 32; ++i) board[i] = Uint8(i * 3);
  g.set_short_name("sramtest");
  g.set_nvram(board, sizeof board);
  ASSERT_TRUE(g.pre_init());
  g.pre_shutdown();
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(ram) / "sramtest.gz"));

  auto next = std::make_unique<recording_game>();
  Uint8 loaded[32] = {};
  next->set_short_name("sramtest");
  next->set_nvram(loaded, sizeof loaded);
  ASSERT_TRUE(next->pre_init());
  EXPECT_EQ(std::memcmp(board, loaded, sizeof board), 0);
}

TEST_F(Game, LifeCycleDefaultsDriveTheScheduler) {
  cpu_record r = fake_cpu(1000000);
  r.mem = g.memory();
  core().add(r);
  EXPECT_TRUE(g.pre_init());
  EXPECT_EQ(core().count(core_call::init), 1u);
  // The fake clock asks to quit 5 ms from now, which gives five executes, one for each
  // millisecond.
  test_clock().quit_at = test_clock().now + 5;
  // The qualified name calls the base version directly, bypassing an override in recording_game.
  g.game::start();
  EXPECT_EQ(core().executes().size(), 5u);
  g.game::reset();
  EXPECT_EQ(core().count(core_call::reset), 2u);
  g.game::shutdown();
  EXPECT_EQ(cpu_find(0), nullptr);
}

}  // namespace
