/*
 * Assembles a complete demo game folder out of copied scripts, generated media, a system font,
 * subtitles and two launchers. write_demo_game makes the folders first, then copies the scripts,
 * then walks the list from media_files, where each entry carries the function that makes it. Small
 * pictures are drawn in memory as RGBA bytes and passed to an encoder. Steps that can fail put a
 * message in `error` and end the work at once, leaving what was already written. The command files
 * and the input script are handled apart, each by its own function.
 */
#include "support/demo_game.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <tuple>

#include "support/media_cache.h"
#include "support/rgba_media.h"
#include "support/test_disc.h"
#include "support/test_mp4.h"
#include "support/tones.h"

namespace demo_game {
namespace {

namespace fs = std::filesystem;

constexpr const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int light_size = 24, light_count = 4;
constexpr int bar_width = 40, bar_height = 10;

// Four round lights, red, yellow, green and cyan, side by side on a transparent strip.
std::vector<uint8_t> light_strip() {
  const uint8_t colours[light_count][3] = {{255, 40, 40}, {255, 230, 0}, {40, 230, 40}, {0, 220, 255}};
  const int width = light_size * light_count;
  std::vector<uint8_t> rgba(size_t(width) * light_size * 4, 0);
  // One pixel less than half the size, so 11 for a light of 24: the outermost pixels stay
  // transparent and neighbouring lights do not touch.
  const double r = light_size / 2.0 - 1;
  for (int y = 0; y < light_size; ++y)
    for (int x = 0; x < width; ++x) {
      // Measures from the pixel's centre to the centre of its own light. For x = 30 the column
      // within the light is 6, so dx is 6.5 - 12 = -5.5, and x / light_size picks colour 1,
      // yellow.
      const double dx = x % light_size + 0.5 - light_size / 2.0, dy = y + 0.5 - light_size / 2.0;
      // Pixels outside the circle keep the zeros of the initial fill, alpha included.
      if (dx * dx + dy * dy > r * r) continue;
      uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
      const uint8_t* c = colours[x / light_size];
      p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
    }
  return rgba;
}

// A bar that is red, then blue: the spinner the game turns and zooms.
std::vector<uint8_t> spinner_frames() {
  const uint8_t colours[2][3] = {{255, 0, 0}, {0, 0, 255}};
  std::vector<uint8_t> rgba;
  // The two frames lie one after the other without a gap, 40 x 10 x 4 = 1600 bytes each; the
  // encoder gets them as a single buffer.
  for (const auto& c : colours)
    for (int i = 0; i < bar_width * bar_height; ++i) rgba.insert(rgba.end(), {c[0], c[1], c[2], 255});
  return rgba;
}

std::string srt_time(int frame) {
  // Rounds to the nearest millisecond at 29.97 frames per second: frame 36 gives 1201 ms, written
  // "00:00:01,201". The hour is fixed at 00, so this serves only times below one hour.
  const int ms = int(frame * 1000 / 29.97 + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "00:%02d:%02d,%03d", ms / 60000, ms / 1000 % 60, ms % 1000);
  return text;
}

// Subtitles over the disc's frames as the game plays it.
std::string subtitles() {
  const struct {
    int from, to;
    const char* text;
  } lines[] = {{36, 80, "A script game made by the build"},
               {170, 230, "Searched, skipped and stepped"},
               {250, 330, "Press B for the chime"}};
  std::string srt;
  int n = 0;
  // Cues are numbered from 1 and each ends with a blank line, as the SRT format requires. The
  // first one runs from 00:00:01,201 to 00:00:02,669.
  for (const auto& line : lines)
    srt += std::to_string(++n) + "\n" + srt_time(line.from) + " --> " + srt_time(line.to) + "\n" + line.text + "\n\n";
  return srt;
}

// One generated file of the game's folder: where it goes, its name in the build's media cache (every
// parameter it is made with), and how it is made.
struct media_file {
  // `path` is relative to the Demo.vantrel folder and its subfolder must be one that
  // write_demo_game creates.
  std::string path, cache_name;
  test_media::file_maker make;
};

std::vector<media_file> media_files() {
  const std::string size = std::to_string(disc_width) + "x" + std::to_string(disc_height);
  test_media::mp4_recipe intro;
  intro.width = disc_width;
  intro.height = disc_height;
  intro.frame_count = intro_frames;
  const auto square_wav = [](int period, double seconds) {
    // Captures by value: the returned function is called long after square_wav's own arguments are
    // gone.
    return [=](const std::string& path, const std::string&, std::string& error) {
      return tones::write_square_wav(path, period, seconds, error);
    };
  };
  return {
      {"video/disc.m2v", "disc-" + size + "-" + std::to_string(disc_frames) + "-g12b2.m2v",
       [=](const std::string& path, const std::string& log, std::string& error) {
         // The 12 and 2 appear again as "g12b2" in the cache name. Change both together, or the
         // cache will go on returning the file made with the old values.
         return test_media::make_mpeg2_file(path, disc_width, disc_height, 0, disc_frames, 12, 2, log, error);
       }},
      {"video/intro.mp4", "intro-" + std::to_string(std::hash<std::string>{}(intro.describe())) + ".mp4",
       [=](const std::string& path, const std::string& log, std::string& error) {
         // The cache name holds a hash of the recipe's description, so a change that shows in the
         // description leads to a new file. The function keeps its own copy of `intro`.
         return test_media::make_mp4_file(path, intro, log, error);
       }},
      {"sounds/beep.wav", "beep-" + std::to_string(beep_period) + "-" + std::to_string(beep_seconds) + ".wav",
       square_wav(beep_period, beep_seconds)},
      {"sounds/chime.wav", "chime-" + std::to_string(chime_period) + "-" + std::to_string(chime_seconds) + ".wav",
       square_wav(chime_period, chime_seconds)},
      {"pics/lights.png", "lights-" + std::to_string(light_size) + "x" + std::to_string(light_count) + ".png",
       [](const std::string& path, const std::string& log, std::string& error) {
         // The strip is one frame of 96 x 24 pixels, four lights wide.
         return test_media::encode_rgba_frames(path, test_media::rgba_format::png, light_size * light_count,
                                               light_size, light_strip(), 1, log, error);
       }},
      {"pics/spinner.gif", "spinner-" + std::to_string(bar_width) + "x" + std::to_string(bar_height) + ".gif",
       [](const std::string& path, const std::string& log, std::string& error) {
         return test_media::encode_rgba_frames(path, test_media::rgba_format::gif, bar_width, bar_height,
                                               spinner_frames(), 10, log, error);
       }},
  };
}

bool copy_scripts(const std::string& source_dir, const std::string& root, std::string& error) {
  std::error_code ec;
  // With the error code passed in, a failed copy is reported through `error` instead of an
  // exception. Scripts left from an earlier run are overwritten.
  fs::copy(fs::path(source_dir) / "demo" / "game", root,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) error = "cannot copy the demo's scripts from " + source_dir + "/demo/game: " + ec.message();
  return !ec;
}

}  // namespace

std::optional<layout> write_demo_game(const std::string& source_dir, const std::string& root, std::string& error,
                                      media_source source) {
  // The paths are fixed before anything is written, and the launchers further down are written to
  // these same paths.
  layout game{root, root + "/Demo.bat", root + "/Intro.bat", root + "/Demo.vantrel/video/disc.m2v"};
  const std::string folder = root + "/Demo.vantrel";
  const std::string log = root + "/ffmpeg.log";
  std::error_code ec;
  for (const char* sub : {"/video", "/sounds", "/pics", "/fonts"}) fs::create_directories(folder + sub, ec);
  fs::create_directories(root + "/roms", ec);
  if (ec) {
    error = "cannot make " + folder + ": " + ec.message();
    return std::nullopt;
  }
  if (!copy_scripts(source_dir, root, error)) return std::nullopt;
  for (const media_file& file : media_files()) {
    const std::string path = folder + "/" + file.path;
    // From the cache, each file is copied over whatever is there. With another source the file is
    // made in place, and only when it does not exist yet, so a second run keeps the first run's
    // media.
    if (source == media_source::build_cache) {
      const auto cached = test_media::file_in_cache("demo_game", file.cache_name, file.make, error);
      if (!cached) return std::nullopt;
      fs::copy_file(*cached, path, fs::copy_options::overwrite_existing, ec);
      if (ec) {
        error = "cannot copy " + *cached + ": " + ec.message();
        return std::nullopt;
      }
    } else if (!fs::exists(path) && !file.make(path, log, error)) {
      return std::nullopt;
    }
  }
  fs::copy_file(dejavu, folder + "/fonts/DejaVuSans.ttf", fs::copy_options::overwrite_existing, ec);
  if (ec) {
    error = std::string("cannot copy ") + dejavu + " (Debian's fonts-dejavu-core): " + ec.message();
    return std::nullopt;
  }
  // Rewritten on each run, unlike media made in place, so edited cue texts take effect without
  // clearing the folder.
  std::ofstream(folder + "/demo.srt") << subtitles();
  // Pairs each launcher with its video and script: Demo.bat plays disc.m2v with main.flarn,
  // Intro.bat plays intro.mp4 with intro.flarn.
  for (const auto& [bat, video, script] : {std::tuple{game.bat, "disc.m2v", "main.flarn"},
                                           std::tuple{game.intro, "intro.mp4", "intro.flarn"}}) {
    // Binary mode keeps the "\r\n" line ends exactly as written here on every platform.
    std::ofstream(bat, std::ios::binary) << "@echo off\r\nFlarn.exe -v Demo.vantrel\\video\\" << video
                                         << " Demo.vantrel\\" << script << "\r\n";
    if (!fs::exists(bat)) {
      error = "cannot write " + bat;
      return std::nullopt;
    }
  }
  return game;
}

bool write_commands(const std::string& system_dir, std::string& error) {
  const std::string folder = system_dir + "/lorvek";
  std::error_code ec;
  fs::create_directories(folder, ec);
  // One for each launcher, named after it.
  for (const char* name : {"/Demo.commands", "/Intro.commands"}) {
    // Both launchers get the same single option. The stream closes at the end of the statement,
    // before the check below looks for the file.
    std::ofstream(folder + name) << "-retropath\n";
    if (ec || !fs::exists(folder + name)) {
      error = "cannot write " + folder + name;
      return false;
    }
  }
  return true;
}

std::optional<headless::input_script> demo_input(const std::string& source_dir, std::string& error) {
  const std::string path = source_dir + "/demo/input.txt";
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  headless::input_script script;
  // `in` is false here when the file could not be opened. parse is then skipped, and an `error`
  // that is still empty becomes "cannot be read"; otherwise parse's own message is put after the
  // path.
  if (!in || !script.parse(text.str(), error)) {
    error = path + ": " + (error.empty() ? "cannot be read" : error);
    return std::nullopt;
  }
  return script;
}

}  // namespace demo_game
