// Runs the built core in the headless front end for integration tests.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "headless/headless_frontend.h"
#include "support/media_cache.h"

namespace test_core {

// Empty when the built core exports the libretro interface; otherwise why it cannot be tested.
std::string missing_interface();

// The exact number of stereo frames the core owes for frame n (counted from 1) at 44100 Hz and
// 60000/1001 frames per second.
size_t audio_frames_for(uint64_t n);

// A front end with the built core (or another build of it) open, system and save folders in a
// fresh scratch folder.
struct session {
  explicit session(const std::string& name, unsigned options_version = 2, const std::string& core = "");
  std::string scratch;
  headless::frontend fe;
  bool open = false;
};

// While it lives, every frame of a core opened after it waits for its disc picture as long as it
// takes (up to 5 s), so a board's pictures follow its emulated clock however busy the machine is;
// the core's default gives up after 200 ms of wall time and shows the picture late.
class patient_decoder {
 public:
  patient_decoder();
  ~patient_decoder();
  patient_decoder(const patient_decoder&) = delete;
  patient_decoder& operator=(const patient_decoder&) = delete;

 private:
  std::optional<std::string> saved_;
};

// A disc of 30 frames for `game` (the framefile's name), generated on first use.
std::optional<test_media::test_disc> game_disc(const std::string& game, std::string& error, int width = 320,
                                              int height = 240);

// The disc's framefile as "<folder>/<game>.txt", its first video named, with a ".commands" file of
// `words` beside it; returns the framefile's path.
std::string framefile_with_commands(const test_media::test_disc& disc, const std::string& folder,
                                    const std::string& words, const std::string& game = "lair");

// Content for a board whose ROM set lies in "<scratch>/roms/<game>/": the disc's framefile written
// as "<scratch>/vldp/<game>/<game>.txt"; returns its path.
std::string board_content(const test_media::test_disc& disc, const std::string& scratch, const std::string& game);

// Content that cannot start: a ROM set with no framefile anywhere near it.
std::string content_without_framefile(const std::string& scratch, const std::string& game = "nosuch");

// Which disc frame of a generated test disc the picture shows (test_media::no_frame_code when none).
int disc_frame_on(const headless::xrgb_image& picture);

// The disc frames of a row of pictures as runs ("25x3 26x2 ..."): what a failing test prints.
std::string frame_runs(const std::vector<int>& shown);

// Runs frames until the picture shows that disc frame, at most until frame `deadline`; the decoder
// thread may deliver a searched frame a few frames late on a busy machine.
bool runs_to_disc_frame(headless::frontend& fe, int frame, uint64_t deadline);

// The all-black 640x480 XRGB8888 picture's hash.
uint64_t black_640x480_hash();

}  // namespace test_core

// Skips the test when the core cannot be driven yet.
#define SKIP_WITHOUT_CORE_INTERFACE()                                        \
  do {                                                                       \
    if (std::string why = test_core::missing_interface(); !why.empty())      \
      GTEST_SKIP() << why;                                                   \
  } while (0)
