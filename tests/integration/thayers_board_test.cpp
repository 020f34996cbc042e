// The thayers driver through the built core, running our own board program with a hand-assembled
// COP421 program (tests/board_roms/thayers): the Z80 searches its first frame only once the COP421
// has answered the handshake; keys typed through the front end's keyboard callback, the RetroPad
// start and coin reach the board and choose the frame it searches; a spoken phrase is heard while
// the board's clock stands still.
#include <gtest/gtest.h>

#include <algorithm>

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

TEST(ThayersBoard, KeysPadAndSpeechReachTheBoard) {
  SKIP_WITHOUT_CORE_INTERFACE();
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
