// The demo script game (scripts/demo.sh, its integration test, its benchmark): our own scripts from
// demo/game with media made here, laid out as a script game is laid out for its launcher:
//
//   <root>/Demo.bat                       "Flarn.exe -v Demo.vantrel\video\disc.m2v Demo.vantrel\main.flarn"
//   <root>/Intro.bat                      "Flarn.exe -v Demo.vantrel\video\intro.mp4 Demo.vantrel\intro.flarn"
//   <root>/Framework/kit.lua              the framework the game's script loads (demo/game)
//   <root>/Demo.vantrel/main.flarn        the game's start script (demo/game), intro.flarn the intro's
//   <root>/Demo.vantrel/video/disc.m2v    MPEG-2, 640x480, every picture showing its frame number
//   <root>/Demo.vantrel/video/intro.mp4   H.264 and AAC, 640x480, frame-numbered pictures, the marked
//                                         soundtrack (support/marked_soundtrack.h)
//   <root>/Demo.vantrel/sounds/*.wav      two square-wave effects of their own pitch
//   <root>/Demo.vantrel/pics/lights.png   a strip of four frames; spinner.gif, an animated bar
//   <root>/Demo.vantrel/fonts/DejaVuSans.ttf   the font Debian installs (fonts-dejavu-core)
//   <root>/Demo.vantrel/demo.srt          subtitles over disc frames
//   <root>/roms/                          empty: the ROM folder, whose parent is the "flarn/" root
//
// The launchers' options go into the front end's system folder, <system>/lorvek/Demo.commands and
// Intro.commands:
// "-retropath", so that the scripts name their files through the "flarn/" root
// (flarn/Framework/kit.lua, flarn/Demo/pics/lights.png ...). The game saves a small file into the
// RAM folder and reads it back on its next run.
#pragma once
#include <optional>
#include <string>

#include "headless/input_script.h"

namespace demo_game {

// What the media hold, for the checks of the test and the benchmark.
constexpr int disc_width = 640, disc_height = 480, disc_frames = 360, intro_frames = 90;
constexpr int intro_last = 80;  // the frame the intro stops on
constexpr int beep_period = 50, chime_period = 100;  // square-wave periods in frames at 44.1 kHz
constexpr double beep_seconds = 0.25, chime_seconds = 0.5;
constexpr int skip_frames = 90;  // how far the game skips the disc ahead
constexpr const char* save_file = "demo.sav";

struct layout {
  std::string root;
  std::string bat;    // the content to load
  std::string intro;  // the intro's launcher
  std::string video;  // the disc's video file
};

// Where the media come from: made in the game's folder (ffmpeg's output in root/ffmpeg.log), those
// already there from an earlier call kept; or copied from the build's media cache, made there once
// (tests and benchmarks, which run side by side).
enum class media_source { made_in_place, build_cache };

// Writes the game below `root` (made when missing): the scripts from `source_dir`/demo/game, always
// copied afresh, and the media.
std::optional<layout> write_demo_game(const std::string& source_dir, const std::string& root, std::string& error,
                                      media_source source = media_source::made_in_place);

// Writes <system_dir>/lorvek/Demo.commands and Intro.commands (the folders they need are made).
bool write_commands(const std::string& system_dir, std::string& error);

// The input the demo gives the game (`source_dir`/demo/input.txt), for the headless front end.
std::optional<headless::input_script> demo_input(const std::string& source_dir, std::string& error);

}  // namespace demo_game
