// The thayers driver through the built core, running our own board program with a hand-assembled
// COP421 program (tests/board_roms/thayers): the Z80 searches its first frame only once the COP421
// has answered the handshake; keys typed through the front end's keyboard callback, the RetroPad
// start and coin reach the board and choose the frame it searches; a spoken phrase is heard while
// the board's clock stands still; "-tq_keyboard" lays the keyboard picture along the bottom of the
// picture, where the pointer types on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "support/board_roms.h"
#include "support/core_session.h"
#include "support/media_cache.h"

namespace {

const std::vector<board_roms::rom_file> tq_set = {{"tq_u33.bin", 32768}, {"tq_u1.bin", 8192}, {"tq_cop.bin", 1024}};

constexpr unsigned retro_key_a = 97, retro_key_s = 115;

size_t sound_batches(const headless::frontend& fe, uint64_t from, uint64_t to) {
  return size_t(std::count_if(fe.audio_batches().begin(), fe.audio_batches().end(), [&](const headless::audio_record& a) {
    return a.frame >= from && a.frame <= to && !a.silent;
  }));
}

// Pixels of the rectangle within a few steps of the keyboard picture's key caps (a warm beige the
// test disc never shows).
int key_cap_pixels(const headless::xrgb_image& p, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, int(p.height)); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, int(p.width)); ++x) {
      const uint32_t c = p.pixels[size_t(y) * p.width + size_t(x)];
      const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
      if (std::abs(r - 214) <= 16 && std::abs(g - 206) <= 16 && std::abs(b - 190) <= 16) ++n;
    }
  return n;
}

TEST(ThayersBoard, TheKeyboardOptionShowsTheKeyboardAlongTheBottom) {
  SKIP_WITHOUT_CORE_INTERFACE();
  test_core::patient_decoder patient;
  std::string error;
  auto disc = test_media::disc_in_cache(test_media::silent_disc("tq", 320, 240, {{0, 30}}), error);
  ASSERT_TRUE(disc) << error;
  headless::xrgb_image pictures[2];  // without, with the keyboard
  for (const bool keyboard : {false, true}) {
    SCOPED_TRACE(keyboard ? "-tq_keyboard" : "no keyboard");
    test_core::session s(keyboard ? "thayers_keyboard" : "thayers_no_keyboard");
    ASSERT_TRUE(s.open) << s.fe.error();
    ASSERT_TRUE(board_roms::lay_out(board_roms::image_path("thayers", "keys"), tq_set, s.scratch + "/roms/tq"));
    const std::string content = test_core::board_content(*disc, s.scratch, "tq");
    if (keyboard) std::ofstream(s.scratch + "/roms/tq.commands") << "-tq_keyboard\n";
    // Later the light gun plays the keyboard: its first click (on no key) sets the keyboard up for
    // pointing, then it is aimed at the "A" (640 x 480 pointer space: x 232, y 443) and clicks.
    headless::input_script script;
    ASSERT_TRUE(script.parse("150 gun trigger 1\n152 gun trigger 0\n160 gun pos -9010 27716\n"
                             "162 gun trigger 1\n166 gun trigger 0\n",
                             error))
        << error;
    s.fe.set_input_script(script);
    ASSERT_TRUE(s.fe.load_game(content));
    EXPECT_TRUE(test_core::runs_to_disc_frame(s.fe, 5, 120));
    ASSERT_EQ(s.fe.run_frames(2), 2u);
    pictures[keyboard] = s.fe.last_picture();
    ASSERT_EQ(pictures[keyboard].width, 320u);
    ASSERT_EQ(pictures[keyboard].height, 240u);
    EXPECT_EQ(test_core::disc_frame_on(pictures[keyboard]), 5) << "the disc shows through above the keyboard";
    if (keyboard) {
      EXPECT_TRUE(test_core::runs_to_disc_frame(s.fe, 11, 300)) << "a click on A reached the board";
    }
    s.fe.unload_game();
  }
  // The keyboard is 1/2.25 of the width, centred along the bottom edge: columns 88-229, rows
  // 182-239 of this picture.
  EXPECT_EQ(key_cap_pixels(pictures[0], 88, 182, 230, 240), 0);
  EXPECT_GT(key_cap_pixels(pictures[1], 88, 182, 230, 240), 800) << "the key caps show";
  // Below the scoreboard's line the two pictures differ only where the keyboard lies.
  int differing_outside = 0, differing_inside = 0;
  for (int y = 40; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const size_t i = size_t(y) * 320 + size_t(x);
      const bool inside = x >= 86 && x < 232 && y >= 180;
      if (pictures[0].pixels[i] != pictures[1].pixels[i]) ++(inside ? differing_inside : differing_outside);
    }
  EXPECT_EQ(differing_outside, 0);
  EXPECT_GT(differing_inside, 142 * 58 * 9 / 10);
}

TEST(ThayersBoard, KeysPadAndSpeechReachTheBoard) {
  SKIP_WITHOUT_CORE_INTERFACE();
  test_core::patient_decoder patient;
  std::string error;
  auto disc = test_media::disc_in_cache(test_media::silent_disc("tq", 320, 240, {{0, 30}}), error);
  ASSERT_TRUE(disc) << error;
  test_core::session s("thayers_board");
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_TRUE(board_roms::lay_out(board_roms::image_path("thayers", "keys"), tq_set, s.scratch + "/roms/tq"));
  const std::string content = test_core::board_content(*disc, s.scratch, "tq");

  headless::input_script script;
  const std::string events = "40 key " + std::to_string(retro_key_a) + " 1\n" +   //
                             "42 key " + std::to_string(retro_key_a) + " 0\n" +   //
                             "70 pad start 1\n75 pad start 0\n" +                 //
                             "100 pad select 1\n110 pad select 0\n" +             //
                             "130 key " + std::to_string(retro_key_s) + " 1\n" +  //
                             "132 key " + std::to_string(retro_key_s) + " 0\n";
  ASSERT_TRUE(script.parse(events, error)) << error;
  s.fe.set_input_script(script);
  ASSERT_TRUE(s.fe.load_game(content));
  EXPECT_TRUE(s.fe.keyboard_registered());

  struct step {
    uint64_t until;
    int frame;
    const char* what;
  };
  for (const step& st : {step{39, 5, "after the COP421 handshake"}, step{69, 11, "key A"},
                         step{99, 10, "pad start: function key 1"}, step{129, 20, "pad coin"}}) {
    EXPECT_TRUE(test_core::runs_to_disc_frame(s.fe, st.frame, st.until)) << st.what;
    ASSERT_LE(s.fe.frames_run(), st.until);
    const uint64_t rest = st.until - s.fe.frames_run();
    ASSERT_EQ(s.fe.run_frames(rest), rest) << st.what;
  }
  EXPECT_EQ(sound_batches(s.fe, 1, 129), 0u) << "nothing spoken yet";

  // The board is held inside its speak command while the phrase plays: frames keep coming, the
  // phrase is heard, and only once it has ended does the board search again.
  uint64_t searched_after = 0;
  while (s.fe.frames_run() < 400 && searched_after == 0) {
    ASSERT_EQ(s.fe.run_frames(1), 1u);
    if (test_core::disc_frame_on(s.fe.last_picture()) == 28) searched_after = s.fe.frames_run();
  }
  ASSERT_NE(searched_after, 0u) << "the board took (almost) no interrupts across its speak command";
  const size_t heard = sound_batches(s.fe, 130, searched_after);
  EXPECT_GT(heard, 10u) << "the phrase is heard";
  ASSERT_EQ(s.fe.run_frames(30), 30u);
  EXPECT_LE(sound_batches(s.fe, searched_after + 1, s.fe.frames_run()), 2u) << "the phrase had ended";
  s.fe.unload_game();
}

}  // namespace
