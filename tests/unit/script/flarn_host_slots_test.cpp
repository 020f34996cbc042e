// The host table the scripted game hands the engine: each slot reaches the service it names (the
// laserdisc player, the sample player, the video layer, the game object itself) and answers with
// what that service answers.
#include <gtest/gtest.h>
#include <libretro.h>

#include <functional>
#include <string>
#include <vector>

#include "ground/quit_flag.h"
#include "ldp/ldp.h"
#include "ldp/ldp_vldp.h"
#include "machine/machine_clock.h"
#include "script/flarn.h"
#include "sound/samples.h"
#include "support/log_capture.h"
#include "video/text_drawing.h"
#include "video/video_flags.h"
#include "video/video_settings.h"

namespace {

// A player whose back end writes down what reaches it; its searches end at once, and its other
// answers are the test's.
class slot_player : public ldp {
 public:
  // Both kinds of search, blocking or not, arrive here. A false answer stands for a player that
  // refuses the search.
  bool nonblocking_search(uint32_t frame) override {
    note("search " + std::to_string(frame));
    return accepts;
  }
  // Success at the first question, so a blocking search has nothing to wait for.
  int get_search_result() override { return SEARCH_SUCCESS; }
  // The target is worked out before the back end is reached, so writing it down checks that sum
  // too: 10 frames on from 100 gives "skip_forward 10 to 110".
  bool skip_forward(uint32_t frames, uint32_t target) override {
    note("skip_forward " + std::to_string(frames) + " to " + std::to_string(target));
    return answer;
  }
  bool skip_backward(uint32_t frames, uint32_t target) override {
    note("skip_backward " + std::to_string(frames) + " to " + std::to_string(target));
    return answer;
  }
  unsigned int play() override {
    note("play");
    return 0;
  }
  void pause() override { note("pause"); }
  void stop() override { note("stop"); }
  bool change_speed(unsigned int numerator, unsigned int denominator) override {
    note("change_speed " + std::to_string(numerator) + "/" + std::to_string(denominator));
    return answer;
  }
  void enable_audio1() override { note("enable_audio1"); }
  void enable_audio2() override { note("enable_audio2"); }
  void disable_audio1() override { note("disable_audio1"); }
  void disable_audio2() override { note("disable_audio2"); }
  bool switch_altaudio(const char* suffix) override {
    note(std::string("switch_altaudio ") + suffix);
    return answer;
  }
  void set_search_blanking(bool on) override { note(std::string("search_blanking ") + (on ? "on" : "off")); }
  void set_skip_blanking(bool on) override { note(std::string("skip_blanking ") + (on ? "on" : "off")); }
  bool get_rewrite_status() override { return answer; }

  // Puts the disc at a frame and status directly, without play or search, so preparing a case
  // leaves no entry in calls.
  void show(uint32_t frame, ldp_status state) {
    current_frame = frame;
    status = state;
  }
  bool is_verbose() const { return verbose; }

  std::vector<std::string> calls;
  // Answers searches; the other flag answers the skips, speed changes, alternate audio and rewrite
  // status.
  bool accepts = true;
  bool answer = true;

 private:
  void note(const std::string& call) { calls.push_back(call); }
};

// Turns answers into words, so that cases with boolean, numeric and no answers can share one
// string comparison.
std::string text(bool value) { return value ? "true" : "false"; }

uint64_t clock_ms = 0;

// Gives the tests a game whose host table is filled and a player that records, both reached by the
// slots through the global pointers. The clock, the sample player and the video flags are global
// as well, so SetUp and TearDown put them into a known state around each test.
class FlarnHostSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ms = 0;
    // Waiting just moves the number on, so a slot that waits costs the test no real time.
    machine_clock::use({[] { return clock_ms; }, [](uint32_t ms) { clock_ms += ms; }});
    active_player = &player;
    active_game = &game;
    // Without the virtual player the game does not start, but its table is filled.
    game.init();
    samples::reset();
    samples::initialize(0);
  }
  // The global pointers are cleared here because the player and the game they point to are
  // members, destroyed right after this. The video flags are reset because tests here raise the
  // screenshot and score display flags, which would otherwise still be up when the next test
  // expects them down.
  void TearDown() override {
    samples::reset();
    video::video_flags_reset();
    active_game = nullptr;
    active_player = nullptr;
    machine_clock::use_engine_clock();
  }
  const qvx_host_table& host() const { return game.host_table(); }
  // Mixes one frame of the sample player, which ends the channels asked to end.
  void mix() {
    // The sound itself is not looked at; the buffer is there because mixing needs somewhere to
    // write.
    Uint8 frame[4] = {};
    samples::stream(frame, sizeof frame, 0);
  }

  test_log::log_capture log;
  slot_player player;
  flarn game;
};

// One row of the table below: the disc is prepared, the slot is called, then the answer and the
// calls that got as far as the back end are compared.
struct player_case {
  const char* slot;
  // The disc as the slot finds it, and the player's answers.
  std::function<void(slot_player&)> before;
  // Calls the slot; the answer, with what the player shows afterwards where that matters.
  std::function<std::string(const qvx_host_table&, slot_player&)> call;
  // In the order they arrived. An empty list means the request was answered without the back end,
  // such as play on a disc that is already playing.
  std::vector<std::string> reached;
  std::string answer;
};

void paused_at_100(slot_player& p) { p.show(100, LDP_PAUSED); }
void playing_at_100(slot_player& p) { p.show(100, LDP_PLAYING); }
// The disc has to be playing here. A skip on a paused disc is turned down before it reaches the
// back end, so the back end's own refusal would not be seen.
void refusing(slot_player& p) {
  p.show(100, LDP_PLAYING);
  p.accepts = p.answer = false;
}
// Frame first, then status as a number: 2 is stopped, 3 playing and 4 paused, so "100 4" is a disc
// paused at frame 100.
std::string frame_and_status(slot_player& p) {
  return std::to_string(p.get_current_frame()) + " " + std::to_string(int(p.get_status()));
}

// Besides plain forwarding, the rows pin down what happens between slot and back end. Play, pause
// and skips look at the status first, and stop takes the frame back to 0. A step is a search for
// the neighbouring frame: from 100, step_forward arrives as "search 101" and leaves the disc
// paused there.
TEST_F(FlarnHostSlots, PlayerSlotsReachThePlayerAndForwardItsAnswers) {
  const player_case cases[] = {
      {"enable_audio1", nullptr, [](auto& h, auto&) { h.enable_audio1(); return ""; }, {"enable_audio1"}, ""},
      {"enable_audio2", nullptr, [](auto& h, auto&) { h.enable_audio2(); return ""; }, {"enable_audio2"}, ""},
      {"disable_audio1", nullptr, [](auto& h, auto&) { h.disable_audio1(); return ""; }, {"disable_audio1"}, ""},
      {"disable_audio2", nullptr, [](auto& h, auto&) { h.disable_audio2(); return ""; }, {"disable_audio2"}, ""},
      {"switch_altaudio", nullptr, [](auto& h, auto&) { return text(h.switch_altaudio("_jp")); },
       {"switch_altaudio _jp"}, "true"},
      {"switch_altaudio refused", refusing, [](auto& h, auto&) { return text(h.switch_altaudio("_jp")); },
       {"switch_altaudio _jp"}, "false"},
      {"set_search_blanking", nullptr, [](auto& h, auto&) { h.set_search_blanking(true); return ""; },
       {"search_blanking on"}, ""},
      {"set_skip_blanking", nullptr, [](auto& h, auto&) { h.set_skip_blanking(false); return ""; },
       {"skip_blanking off"}, ""},
      {"change_speed", nullptr, [](auto& h, auto&) { return text(h.change_speed(1, 4)); }, {"change_speed 1/4"},
       "true"},
      {"change_speed refused", refusing, [](auto& h, auto&) { return text(h.change_speed(3, 1)); },
       {"change_speed 3/1"}, "false"},
      {"get_current_frame", [](slot_player& p) { p.show(1234, LDP_PAUSED); },
       [](auto& h, auto&) { return std::to_string(h.get_current_frame()); }, {}, "1234"},
      {"play", nullptr, [](auto& h, auto& p) { h.play(); return frame_and_status(p); }, {"play"}, "0 3"},
      {"play while playing", playing_at_100, [](auto& h, auto& p) { h.play(); return frame_and_status(p); }, {},
       "100 3"},
      {"pause", playing_at_100, [](auto& h, auto& p) { h.pause(); return frame_and_status(p); }, {"pause"}, "100 4"},
      {"pause while paused", paused_at_100, [](auto& h, auto& p) { h.pause(); return frame_and_status(p); }, {},
       "100 4"},
      {"stop", paused_at_100, [](auto& h, auto& p) { h.stop(); return frame_and_status(p); }, {"stop"}, "0 2"},
      {"search", paused_at_100,
       [](auto& h, auto& p) {
         // The search is made in a statement of its own because the operands of + have no fixed
         // order: in one expression the frame could be read before the search had moved it. The
         // text "001234" reaches the back end as the number 1234.
         const bool found = h.search("001234", false);
         return text(found) + " " + frame_and_status(p);
       },
       {"search 1234"}, "true 1234 4"},
      {"search blocking", paused_at_100,
       [](auto& h, auto& p) {
         // The blocking search comes back with the disc already paused on the new frame. Since the
         // back end reports success at once, the outcome has the same form as in the row above.
         const bool found = h.search("000500", true);
         return text(found) + " " + frame_and_status(p);
       },
       {"search 500"}, "true 500 4"},
      {"search refused", refusing, [](auto& h, auto&) { return text(h.search("000500", true)); },
       {"search 500"}, "false"},
      {"skip_forward", playing_at_100, [](auto& h, auto&) { return text(h.skip_forward(10)); },
       {"skip_forward 10 to 110"}, "true"},
      {"skip_forward while paused", paused_at_100, [](auto& h, auto&) { return text(h.skip_forward(10)); }, {},
       "false"},
      {"skip_backward", playing_at_100, [](auto& h, auto&) { return text(h.skip_backward(5)); },
       {"skip_backward 5 to 95"}, "true"},
      {"skip_backward refused", refusing, [](auto& h, auto&) { return text(h.skip_backward(5)); },
       {"skip_backward 5 to 95"}, "false"},
      {"step_forward", paused_at_100, [](auto& h, auto& p) { h.step_forward(); return frame_and_status(p); },
       {"search 101"}, "101 4"},
      {"step_backward", paused_at_100, [](auto& h, auto& p) { h.step_backward(); return frame_and_status(p); },
       {"search 99"}, "99 4"},
      {"get_disc_status", paused_at_100, [](auto& h, auto&) { return std::to_string(h.get_disc_status()); }, {},
       "4"},
      {"get_disc_status stopped", nullptr, [](auto& h, auto&) { return std::to_string(h.get_disc_status()); }, {},
       "2"},
      {"set_vldp_verbose", [](slot_player& p) { p.set_verbose(true); },
       [](auto& h, auto& p) { h.set_vldp_verbose(false); return text(p.is_verbose()); }, {}, "false"},
      {"get_rewrite_status", nullptr, [](auto& h, auto&) { return text(h.get_rewrite_status()); }, {}, "true"},
      {"get_rewrite_status off", refusing, [](auto& h, auto&) { return text(h.get_rewrite_status()); }, {},
       "false"},
  };
  // The rows share one player, so each starts from a stopped disc at frame 0, a player that agrees
  // to everything and an empty list. That is the state a row without a preparation step is
  // measured against.
  for (const player_case& c : cases) {
    player.show(0, LDP_STOPPED);
    player.accepts = player.answer = true;
    player.calls.clear();
    // Runs after the reset, so that its frame, status and refusals are the ones in force. An empty
    // function tests as false and is skipped.
    if (c.before) c.before(player);
    // The call happens inside this check, so it has to come before the comparison of what reached
    // the player.
    EXPECT_EQ(c.call(host(), player), c.answer) << c.slot;
    EXPECT_EQ(player.calls, c.reached) << c.slot;
  }
}

// Six digits is the limit: 999999 is the last frame that fits, and 1000000 is refused with an
// empty text.
TEST_F(FlarnHostSlots, FramesAreWrittenAsSixDigits) {
  struct frame_case {
    Uint32 frame;
    bool written;
    const char* text;
  };
  for (const frame_case c : {frame_case{1234, true, "001234"}, {0, true, "000000"}, {999999, true, "999999"},
                             {1000000, false, ""}}) {
    // Room for six digits and the terminator. The x's show that the function wrote the result
    // itself: after a refusal the text is empty, not left as it was.
    char buffer[7] = "xxxxxx";
    EXPECT_EQ(host().format_frame(c.frame, buffer), c.written) << c.frame;
    EXPECT_STREQ(buffer, c.text) << c.frame;
  }
  // Writing a frame as text is pure formatting and asks nothing of the player.
  EXPECT_TRUE(player.calls.empty());
}

// Global because the finish callback is a plain function and receives just the sound's data and
// its channel.
std::vector<std::pair<Uint8*, unsigned>> finished_sounds;
void note_finished(Uint8* data, unsigned channel) { finished_sounds.push_back({data, channel}); }

// Follows one sound on channel 5 from start through pause and resume to its end, checking through
// the slot as well as through the sample player, so that both are seen to share one state. Refused
// requests answer -1 or false: 64 is turned down as a channel by play, set_state and end_early
// alike.
TEST_F(FlarnHostSlots, SampleSlotsReachTheSamplePlayer) {
  Uint8 sound[64] = {};
  // The list outlives a test, so entries of an earlier run are dropped first.
  finished_sounds.clear();
  EXPECT_EQ(host().samples_play(sound, sizeof sound, 2, 5, note_finished), 5);
  EXPECT_TRUE(samples::is_playing(5));
  EXPECT_EQ(host().samples_play(sound, sizeof sound, 3, -1, nullptr), -1);
  EXPECT_EQ(host().samples_play(sound, sizeof sound, 1, 64, nullptr), -1);

  EXPECT_TRUE(host().samples_is_playing(5));
  EXPECT_FALSE(host().samples_is_playing(6));
  // A paused channel counts as not playing, though it still holds its sound: setting the state to
  // true makes it play again without another samples_play.
  EXPECT_TRUE(host().samples_set_state(5, false));
  EXPECT_FALSE(samples::is_playing(5));
  EXPECT_FALSE(host().samples_is_playing(5));
  EXPECT_TRUE(host().samples_set_state(5, true));
  EXPECT_TRUE(samples::is_playing(5));
  EXPECT_FALSE(host().samples_set_state(64, true));

  // Ending early is a request. The channel is checked after the next mix, and the callback is run
  // by a separate call after that, so the three steps have to stay in this order.
  EXPECT_TRUE(host().samples_end_early(5));
  EXPECT_FALSE(host().samples_end_early(64));
  mix();
  EXPECT_FALSE(samples::is_playing(5));
  samples::run_finished_callbacks();
  // Exactly one entry, with the buffer and the channel given to samples_play.
  EXPECT_EQ(finished_sounds, (std::vector<std::pair<Uint8*, unsigned>>{{sound, 5}}));

  // These stop the test on failure, because a channel that never started would also pass the "not
  // playing" checks at the end.
  ASSERT_EQ(samples::play(sound, sizeof sound, 1, 7, nullptr), 7);
  ASSERT_EQ(samples::play(sound, sizeof sound, 1, 9, nullptr), 9);
  host().samples_stop_all();
  mix();
  EXPECT_FALSE(samples::is_playing(7));
  EXPECT_FALSE(samples::is_playing(9));
}

TEST_F(FlarnHostSlots, VideoSlotsReachTheVideoLayer) {
  // The screen size is global, so it is kept here and put back below. The checks in between do not
  // end the test when they fail, so the old size is restored either way.
  const Uint16 width = video::get_screen_width(), height = video::get_screen_height();
  video::set_screen_width(800);
  video::set_screen_height(600);
  EXPECT_EQ(host().get_video_width(), 800);
  EXPECT_EQ(host().get_video_height(), 600);
  video::set_screen_width(width);
  video::set_screen_height(height);

  // Checked before the request, so that the flag seen afterwards is known to come from the slot.
  EXPECT_FALSE(video::video_flag(video::VF_SCREENSHOT_REQUEST));
  host().request_screenshot();
  EXPECT_TRUE(video::video_flag(video::VF_SCREENSHOT_REQUEST));
  // The text is the video layer's own drawing, handed over as it stands.
  EXPECT_EQ(host().draw_string, &video::draw_string);
  // Compares addresses: the engine has to get the one shared record, not a copy with equal
  // contents.
  EXPECT_EQ(host().vldp_host, &ldp_vldp::host_record());
}

TEST_F(FlarnHostSlots, PrintingQuittingAndTheVersion) {
  // The percent signs are the point of these lines. The text must be logged as data; taken as a
  // format, "%s" and "%d" would look for arguments that are not there.
  host().print("FLARN: 50% done %s");
  host().print_error("FLARN: failed %d");
  std::vector<std::pair<int, std::string>> lines;
  // Other records may be in the log too, so just the lines with the test's own prefix are kept,
  // with their levels. Both slots log at info level, the error slot included.
  for (const test_log::log_line& line : log.lines())
    if (test_log::log_capture::message(line).starts_with("FLARN: "))
      lines.push_back({line.level, test_log::log_capture::message(line)});
  EXPECT_EQ(lines, (std::vector<std::pair<int, std::string>>{{RETRO_LOG_INFO, "FLARN: 50% done %s"},
                                                              {RETRO_LOG_INFO, "FLARN: failed %d"}}));
  EXPECT_EQ(host().get_version(), 3.0002);
  // Checked first, so that the set flag below is the work of request_quit.
  EXPECT_FALSE(quit_flag_get());
  host().request_quit();
  EXPECT_TRUE(quit_flag_get());
}

// These slots are given the game as their first argument. The tests pass the table's own instance,
// as the engine would, and look at the result in the game object.
TEST_F(FlarnHostSlots, InstanceSlotsActOnTheGame) {
  const qvx_host_table& h = host();
  ASSERT_EQ(h.instance, &game);
  EXPECT_EQ(h.set_quit_key(h.instance, true), 20);
  EXPECT_EQ(game.get_quit_key(), 0x4000004D);
  EXPECT_EQ(h.set_quit_key(h.instance, false), 18);
  h.set_keyboard_mode(h.instance, 1);
  EXPECT_EQ(h.get_keyboard_mode(h.instance), 1);
  // Mode 2 is not kept and gives 0. Setting 1 beforehand shows that the mode falls back to 0
  // instead of staying as it was.
  h.set_keyboard_mode(h.instance, 2);
  EXPECT_EQ(h.get_keyboard_mode(h.instance), 0);
  h.set_overlay_size_mode(h.instance, 3);
  EXPECT_EQ(h.get_overlay_size_mode(h.instance), 3);
  EXPECT_EQ(h.get_mouse_count(h.instance), game.get_script_option());
  // Off and then on, so that both directions are seen to work whatever the setting was at the
  // start.
  h.set_joystick_mouse(h.instance, false);
  EXPECT_FALSE(game.get_joystick().enabled);
  h.set_joystick_mouse(h.instance, true);
  EXPECT_TRUE(game.get_joystick().enabled);
  EXPECT_EQ(h.get_xratio(h.instance), game.get_xratio());
  EXPECT_EQ(h.get_fvalue(h.instance), game.get_fvalue());
  // An 8-bit overlay has no alpha to widen.
  EXPECT_FALSE(h.request_full_alpha(h.instance));
}

// Values sent through the slots are read back from the game's bezel object. The order matters:
// player 2's values are sent once before twin scores are on and once after, and the clear request
// is taken back early so that a later one can be noticed.
TEST_F(FlarnHostSlots, BezelSlotsKeepTheValuesInTheGame) {
  const qvx_host_table& h = host();
  score_bezel& bezel = game.bezel();
  // One call has several effects: the bezel is on and marked as changed, the game reports a
  // software scoreboard, and the score display flag is raised. The last lines check that switching
  // off takes back the scoreboard and the flag.
  h.bezel_enable(h.instance, true);
  EXPECT_TRUE(bezel.enabled());
  EXPECT_TRUE(bezel.changed());
  EXPECT_TRUE(game.get_software_scoreboard());
  EXPECT_TRUE(video::video_flag(video::VF_SCORE_DISPLAY));
  EXPECT_TRUE(h.bezel_get_state(h.instance));
  h.bezel_set_type(h.instance, 2);
  EXPECT_EQ(bezel.type(), 2);
  h.bezel_request_clear(h.instance, true);
  EXPECT_TRUE(bezel.clear_requested());
  h.bezel_request_clear(h.instance, false);
  EXPECT_FALSE(bezel.clear_requested());
  h.bezel_set_credits(h.instance, 44);
  EXPECT_EQ(bezel.credits(), 44);
  h.bezel_set_score1(h.instance, 1234);
  h.bezel_set_lives1(h.instance, 3);
  // Player 2's values wait for twin scores.
  h.bezel_set_score2(h.instance, 500);
  // Dropped like the score before it: both still read 0 below, and they are sent again once twin
  // scores are on.
  h.bezel_set_lives2(h.instance, 2);
  EXPECT_EQ(bezel.score(1), 1234);
  EXPECT_EQ(bezel.lives(1), 3);
  EXPECT_EQ(bezel.score(2), 0);
  EXPECT_EQ(bezel.lives(2), 0);
  h.bezel_twin_score(h.instance, true);
  EXPECT_TRUE(bezel.twin());
  h.bezel_set_score2(h.instance, 500);
  h.bezel_set_lives2(h.instance, 2);
  EXPECT_EQ(bezel.score(2), 500);
  EXPECT_EQ(bezel.lives(2), 2);
  // Player 1's score is untouched by the change to twin scores.
  EXPECT_EQ(bezel.score(1), 1234);
  // Twin scores off also asks for the scoreboard to be cleared.
  h.bezel_twin_score(h.instance, false);
  EXPECT_FALSE(bezel.twin());
  // The request was withdrawn further up, so finding it set here shows that switching twin scores
  // off made it.
  EXPECT_TRUE(bezel.clear_requested());

  h.bezel_enable(h.instance, false);
  EXPECT_FALSE(h.bezel_get_state(h.instance));
  EXPECT_FALSE(game.get_software_scoreboard());
  EXPECT_FALSE(video::video_flag(video::VF_SCORE_DISPLAY));
}

}  // namespace
