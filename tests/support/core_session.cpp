/*
 * Gives the integration tests their common ground: a session with its own scratch folders and an
 * open core, the small content files a game is started from, and helpers that read disc frame
 * numbers back from pictures. Content writers create the folders they need and return the path to
 * load. Picture helpers work on what the front end last showed.
 */
#include "support/core_session.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "headless/core_library.h"
#include "support/frame_code.h"
#include "support/paths.h"

namespace test_core {

std::string missing_interface() {
  headless::core_library library;
  std::string error;
  if (library.open(test_paths::core_library(), error)) return "";
  return "the built core cannot be driven yet: " + error;
}

// Takes the difference of two rounded-down running totals, so the rounding never adds up over
// time. Frames 1 to 4 give 735, 736, 736 and 735, from totals of 735, 1471, 2207 and 2942. `n`
// must be at least 1, as n - 1 is unsigned.
size_t audio_frames_for(uint64_t n) {
  const double rate = 59.94005994005994;
  return size_t(uint64_t(double(n) * 44100.0 / rate) - uint64_t(double(n - 1) * 44100.0 / rate));
}

// Parameterised cases share a name and run in parallel processes: the process id keeps them apart.
session::session(const std::string& name, unsigned options_version, const std::string& core)
    : scratch(test_paths::scratch_dir(name + "-" + std::to_string(getpid()))) {
  std::filesystem::create_directories(scratch + "/system");
  std::filesystem::create_directories(scratch + "/save");
  // The folders and the options version are set before open_core, so they are in place when the
  // core starts to ask for them.
  fe.set_system_directory(scratch + "/system");
  fe.set_save_directory(scratch + "/save");
  fe.set_options_version(options_version);
  open = fe.open_core(core.empty() ? test_paths::core_library() : core);
}

namespace {
constexpr const char* decoder_wait_variable = "LORVEK_LR_DECODER_WAIT_MS";
}

patient_decoder::patient_decoder() {
  // The value is copied, since the setenv below may invalidate the pointer getenv returned.
  if (const char* value = std::getenv(decoder_wait_variable)) saved_ = value;
  setenv(decoder_wait_variable, "5000", 1);
}

// A variable that was unset is removed again instead of being left empty. Nested objects must end
// in reverse order for the first value to come back.
patient_decoder::~patient_decoder() {
  if (saved_)
    setenv(decoder_wait_variable, saved_->c_str(), 1);
  else
    unsetenv(decoder_wait_variable);
}

std::optional<test_media::test_disc> game_disc(const std::string& game, std::string& error, int width,
                                              int height) {
  test_media::disc_recipe recipe;
  recipe.game = game;
  recipe.width = width;
  recipe.height = height;
  recipe.files = {{0, 30}};
  return test_media::disc_in_cache(recipe, error);
}

std::string framefile_with_commands(const test_media::test_disc& disc, const std::string& folder,
                                    const std::string& words, const std::string& game) {
  std::filesystem::create_directories(folder);
  const std::string framefile = folder + "/" + game + ".txt";
  const std::string video = disc.video_files.at(0);
  // The framefile is the video folder, a blank line, then "0 " and the file name without its path.
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // path is returned.
  std::ofstream(framefile) << disc.video_folder << "\n\n0 " << video.substr(video.find_last_of('/') + 1) << "\n";
  std::ofstream(folder + "/" + game + ".commands") << words << "\n";
  return framefile;
}

std::string board_content(const test_media::test_disc& disc, const std::string& scratch, const std::string& game) {
  const std::string folder = scratch + "/vldp/" + game;
  std::filesystem::create_directories(folder);
  const std::string framefile = folder + "/" + game + ".txt";
  const std::string video = disc.video_files.at(0);
  std::ofstream(framefile) << disc.video_folder << "\n\n0 " << video.substr(video.find_last_of('/') + 1) << "\n";
  return framefile;
}

std::string content_without_framefile(const std::string& scratch, const std::string& game) {
  std::filesystem::create_directories(scratch + "/roms");
  std::string path = scratch + "/roms/" + game + ".zip";
  // Creates a zip of zero bytes: only the name exists.
  std::ofstream(path, std::ios::binary);
  return path;
}

int disc_frame_on(const headless::xrgb_image& picture) {
  // A buffer that does not match its stated size is never handed to the reader, which gets only a
  // pointer and the dimensions.
  if (picture.pixels.size() != size_t(picture.width) * picture.height) return test_media::no_frame_code;
  return test_media::read_frame_code_xrgb(picture.pixels.data(), int(picture.width), int(picture.height),
                                          size_t(picture.width) * 4);
}

std::string frame_runs(const std::vector<int>& shown) {
  std::string text;
  for (size_t i = 0; i < shown.size();) {
    size_t j = i;
    while (j < shown.size() && shown[j] == shown[i]) ++j;
    text += std::to_string(shown[i]) + "x" + std::to_string(j - i) + " ";
    // Jumps to the start of the next run. The inner loop always takes at least one picture, so
    // this loop ends.
    i = j;
  }
  return text;
}

bool runs_to_disc_frame(headless::frontend& fe, int frame, uint64_t deadline) {
  while (disc_frame_on(fe.last_picture()) != frame) {
    // `deadline` is compared with the front end's total frame count, not with the frames run in
    // this call. A picture that already shows the frame returns true without running any.
    if (fe.frames_run() >= deadline || fe.run_frames(1) != 1) return false;
  }
  return true;
}

uint64_t black_640x480_hash() {
  // Built on the first call and kept; 2560 is the row length in bytes, 640 pixels of 4.
  static const std::vector<uint32_t> black(640 * 480, 0);
  return headless::picture_hash(black.data(), 640, 480, 2560, 4);
}

}  // namespace test_core
