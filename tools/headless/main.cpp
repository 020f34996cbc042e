// lorvek_headless: runs a libretro core on one content file without window or sound device and
// writes what it produced: a contact sheet of sampled pictures, a WAV of all audio, the log.
//
//   lorvek_headless --core X --content Y --frames N --out DIR [--set key=value]... [--input script]
//                   [--options-version 0|1|2] [--system DIR] [--save DIR] [--samples K] [--png N]...
//                   [--renderer cpu|opengl|vulkan]
// --png N also writes the picture shown on frame N as DIR/frame-N.png. --renderer offers that
// hardware context (OpenGL through EGL, Vulkan with the validation layer) and prefers it; hardware
// frames are read back for the sheet, the PNGs and the hashes.
//   lorvek_headless --png-info FILE     prints a PNG's size and its darkest and brightest pixel
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "headless/contact_sheet.h"
#include "headless/headless_frontend.h"
#include "headless/png_file.h"
#include "headless/wav_file.h"

namespace {

// Only core, content and out must be given for a run. Empty system_dir and save_dir fall back to
// folders under out, an empty input means no script, and a non-empty png_info switches main to the
// PNG report instead of running a core.
struct cli {
  std::string core, content, out, input, system_dir, save_dir, png_info;
  headless::hw_api renderer = headless::hw_api::none;
  uint64_t frames = 300;
  unsigned samples = 12;
  unsigned options_version = 2;
  std::vector<std::pair<std::string, std::string>> options;
  std::set<uint64_t> png_frames;
};

// The 2 returned here becomes the exit status for a bad command line, while main and png_info
// return 1 when the work itself fails.
int usage() {
  fprintf(stderr,
          "usage: lorvek_headless --core X --content Y --frames N --out DIR [--set key=value]...\n"
          "                       [--input script] [--options-version 0|1|2] [--system DIR] [--save DIR]\n"
          "                       [--samples K] [--png N]... [--renderer cpu|opengl|vulkan]\n"
          "       lorvek_headless --png-info FILE\n");
  return 2;
}

// Accepts text only if strtoull consumes it to the end: "12x" stops at the x and "" never
// advances, so both fail. `out` is written on success only.
bool parse_number(const char* text, uint64_t& out) {
  char* end = nullptr;
  unsigned long long v = strtoull(text, &end, 10);
  if (!end || *end || end == text) return false;
  out = v;
  return true;
}

// "cpu" maps to hw_api::none, the value on which main offers no hardware context at all.
bool parse_renderer(const std::string& name, headless::hw_api& out) {
  if (name == "cpu") out = headless::hw_api::none;
  else if (name == "opengl") out = headless::hw_api::opengl;
  else if (name == "vulkan") out = headless::hw_api::vulkan;
  else return false;
  return true;
}

// Every option takes exactly one value, so arguments are consumed in pairs. The numeric branches
// carry their range check in the condition: "--samples 65" matches no branch, falls to the last
// else and is refused like an unknown option.
bool parse_cli(int argc, char** argv, cli& c) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    uint64_t n = 0;
    if (arg == "--core") c.core = value;
    else if (arg == "--content") c.content = value;
    else if (arg == "--out") c.out = value;
    else if (arg == "--input") c.input = value;
    else if (arg == "--system") c.system_dir = value;
    else if (arg == "--save") c.save_dir = value;
    else if (arg == "--png-info") c.png_info = value;
    else if (arg == "--renderer") {
      if (!parse_renderer(value, c.renderer)) return false;
    }
    else if (arg == "--frames" && parse_number(value, n)) c.frames = n;
    else if (arg == "--png" && parse_number(value, n) && n > 0) c.png_frames.insert(n);
    else if (arg == "--samples" && parse_number(value, n) && n > 0 && n <= 64) c.samples = unsigned(n);
    else if (arg == "--options-version" && parse_number(value, n) && n <= 2) c.options_version = unsigned(n);
    else if (arg == "--set") {
      std::string kv = value;
      // Splits at the first '=', so "a=b=c" sets a to "b=c" and "a=" sets an empty value; a
      // missing '=' or an empty key is refused.
      size_t eq = kv.find('=');
      if (eq == std::string::npos || eq == 0) return false;
      c.options.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    } else {
      return false;
    }
  }
  // With --png-info nothing else is needed. An empty command line skips the loop and fails here.
  return !c.png_info.empty() || (!c.core.empty() && !c.content.empty() && !c.out.empty());
}

int png_info(const std::string& path) {
  headless::xrgb_image image;
  std::string error;
  if (!headless::read_png(path, image, error)) {
    fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // The extremes start reversed so that the first pixel replaces both. Each channel is tracked by
  // itself, so the printed minimum may combine values from different pixels.
  uint32_t lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  for (uint32_t p : image.pixels)
    for (int c = 0; c < 3; ++c) {
      // Channel 0 shifts by 16 for red, 1 by 8 for green and 2 by 0 for blue, matching 0x00RRGGBB.
      uint32_t v = (p >> (16 - 8 * c)) & 0xFF;
      lo[c] = std::min(lo[c], v);
      hi[c] = std::max(hi[c], v);
    }
  printf("%ux%u min=%u,%u,%u max=%u,%u,%u\n", image.width, image.height, lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  return 0;
}

// Picks frame numbers from 1 to `frames`, spread evenly with both ends included. For 300 frames
// and 12 samples, i = 1 gives 1 + 299 / 11 = 28 and i = 11 gives 300. With more samples than
// frames the rounding repeats numbers, which the set merges.
std::set<uint64_t> sample_frames(uint64_t frames, unsigned samples) {
  std::set<uint64_t> picked;
  if (frames == 0) return picked;
  // Besides giving the sensible answer, the last frame, this keeps samples - 1 from being a zero
  // divisor below.
  if (samples == 1 || frames == 1) return {frames};
  for (unsigned i = 0; i < samples; ++i) picked.insert(1 + i * (frames - 1) / (samples - 1));
  return picked;
}

const char* level_name(int level) {
  static const char* names[] = {"debug", "info", "warn", "error"};
  return level >= 0 && level < 4 ? names[level] : "?";
}

void write_log(const std::string& path, const headless::frontend& fe) {
  std::ofstream out(path);
  // Log text gets no newline here because a core's log lines bring their own, as the probe's do;
  // the other records get one added. Entries are grouped by kind, so frame numbers start over from
  // group to group.
  for (const auto& l : fe.logs()) out << "frame " << l.frame << " " << level_name(l.level) << " " << l.text;
  for (const auto& m : fe.messages())
    out << "frame " << m.frame << " message (" << m.duration << " frames): " << m.text << "\n";
  for (uint64_t f : fe.shutdown_requests()) out << "frame " << f << " shutdown requested\n";
  for (unsigned cmd : fe.unknown_commands()) out << "refused unknown environment command " << cmd << "\n";
}

void write_picture_list(const std::string& path, const headless::frontend& fe) {
  std::ofstream out(path);
  out << "# frame width height pitch kind hash\n";
  for (const auto& p : fe.pictures()) {
    // Hardware is tested first, so a picture flagged both ways is listed as hardware.
    const char* kind = p.hardware ? "hardware" : p.duplicate ? "duplicate" : "picture";
    // Sixteen hex digits and the terminating zero.
    char hash[17];
    snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(p.hash));
    out << p.frame << " " << p.width << " " << p.height << " " << p.pitch << " " << kind << " " << hash << "\n";
  }
}

}  // namespace

// Sets up the front end, opens the core, loads the content, runs it frame by frame while
// collecting pictures, then unloads and writes the results. Failures before the run return at
// once; later ones only set the status, so the remaining outputs are still attempted.
int main(int argc, char** argv) {
  cli c;
  if (!parse_cli(argc, argv, c)) return usage();
  if (!c.png_info.empty()) return png_info(c.png_info);

  namespace fs = std::filesystem;
  // The error code keeps these calls from throwing. If the output folder cannot be made, writing
  // the sheet or the WAV fails later and sets the status.
  std::error_code ec;
  fs::create_directories(c.out, ec);
  std::string system_dir = c.system_dir.empty() ? (fs::path(c.out) / "system").string() : c.system_dir;
  std::string save_dir = c.save_dir.empty() ? (fs::path(c.out) / "save").string() : c.save_dir;
  fs::create_directories(system_dir, ec);
  fs::create_directories(save_dir, ec);

  headless::frontend fe;
  // Options, folders, renderer and script are set before open_core, because a core may ask for
  // them as soon as it has the environment callback; the probe queries the options version right
  // there.
  fe.set_options_version(c.options_version);
  for (const auto& [k, v] : c.options) fe.set_option(k, v);
  // Absolute paths stay valid even if the working directory changes during the run.
  fe.set_system_directory(fs::absolute(system_dir).string());
  fe.set_save_directory(fs::absolute(save_dir).string());
  if (c.renderer != headless::hw_api::none) {
    fe.hardware().offer(c.renderer);
    fe.set_preferred_hw_render(c.renderer == headless::hw_api::vulkan ? RETRO_HW_CONTEXT_VULKAN
                                                                      : RETRO_HW_CONTEXT_OPENGL_CORE);
  }
  if (!c.input.empty()) {
    headless::input_script script;
    std::string error;
    if (!script.load_file(c.input, error)) {
      fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    fe.set_input_script(std::move(script));
  }
  if (!fe.open_core(c.core)) {
    fprintf(stderr, "%s\n", fe.error().c_str());
    return 1;
  }
  retro_system_info info = fe.system_info();
  // A core may leave these strings null, which must not reach %s.
  printf("core: %s %s\n", info.library_name ? info.library_name : "?", info.library_version ? info.library_version : "?");
  if (!fe.load_game(fs::absolute(c.content).string())) {
    fprintf(stderr, "%s\n", fe.error().c_str());
    // The log is written on this early exit too, since the core's own lines may tell why it
    // refused the content.
    write_log((fs::path(c.out) / "log.txt").string(), fe);
    return 1;
  }

  std::set<uint64_t> wanted = sample_frames(c.frames, c.samples);
  std::vector<headless::sheet_entry> sheet;
  uint64_t ran = 0;
  // Anything but one completed frame ends the loop early, so `ran` holds the frames really run. It
  // is raised before the checks below, which makes frame numbers start at 1 as in the input
  // script.
  while (ran < c.frames && fe.run_frames(1) == 1) {
    ++ran;
    // A width of 0 means that there is no picture to sample yet.
    if (wanted.count(ran) && fe.last_picture().width) sheet.push_back({ran, fe.last_picture()});
    // A PNG that cannot be written, including one asked for before any picture exists, is reported
    // but does not change the exit status.
    if (c.png_frames.count(ran)) {
      std::string png_error, path = (fs::path(c.out) / ("frame-" + std::to_string(ran) + ".png")).string();
      if (!headless::write_png(path, fe.last_picture(), png_error)) fprintf(stderr, "%s\n", png_error.c_str());
    }
  }
  // Makes the sheet end with the last picture even when the run stopped early. If frame 300 was
  // wanted but the core stopped after 120, the picture is added under 120; after a full run the
  // last sample is already there.
  if (sheet.empty() || (fe.last_picture().width && sheet.back().frame != ran))
    if (fe.last_picture().width) sheet.push_back({ran, fe.last_picture()});

  // Taken while the game is still loaded, since the timing describes that game.
  retro_system_av_info av = fe.av_info();
  // Rounds to the nearest whole rate, so 32040.5 becomes 32041; a core that reports no rate gets
  // 44100.
  unsigned rate = av.timing.sample_rate > 0 ? unsigned(av.timing.sample_rate + 0.5) : 44100;
  // The unload's own lines (the GPU verification report among them) belong in the log too.
  fe.unload_game();
  std::string error;
  std::string sheet_path = (fs::path(c.out) / "contact_sheet.png").string();
  std::string wav_path = (fs::path(c.out) / "audio.wav").string();
  std::string log_path = (fs::path(c.out) / "log.txt").string();
  int status = 0;
  if (sheet.empty()) {
    fprintf(stderr, "the core produced no picture\n");
    status = 1;
  } else if (!headless::write_png(sheet_path, headless::make_contact_sheet(sheet), error)) {
    fprintf(stderr, "%s\n", error.c_str());
    status = 1;
  }
  if (!headless::write_wav(wav_path, fe.audio_samples(), 2, rate, error)) {
    fprintf(stderr, "%s\n", error.c_str());
    status = 1;
  }
  // Must follow unload_game, or the lines logged during the unload would be lost.
  write_log(log_path, fe);
  write_picture_list((fs::path(c.out) / "pictures.txt").string(), fe);

  printf("ran %llu frames: %zu pictures, %zu audio batches (%zu stereo frames), %zu log lines, %zu messages%s\n",
         static_cast<unsigned long long>(ran), fe.pictures().size(), fe.audio_batches().size(),
         fe.audio_samples().size() / 2, fe.logs().size(), fe.messages().size(),
         fe.shutdown_requests().empty() ? "" : ", shut-down requested");
  if (c.renderer == headless::hw_api::vulkan)
    for (const std::string& m : fe.hardware().vk().validation_messages()) printf("Vulkan validation: %s\n", m.c_str());
  for (const auto& m : fe.messages()) printf("message at frame %llu: %s\n", static_cast<unsigned long long>(m.frame), m.text.c_str());
  printf("contact sheet: %s\naudio: %s\nlog: %s\n", sheet_path.c_str(), wav_path.c_str(), log_path.c_str());
  // Comes last because the reports above still read from the front end.
  fe.close_core();
  return status;
}
