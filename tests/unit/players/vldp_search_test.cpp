// Each interpreter on the real "vldp" player and a generated disc whose pictures carry their frame
// numbers: a frame number typed digit by digit by a scripted board ends on exactly that picture,
// and play then continues from it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "board_rig.h"
#include "ldp/vldp.h"
#include "ldp/vldp_backend_state.h"
#include "players/ldp1000.h"
#include "players/ldv1000.h"
#include "players/pr8210.h"
#include "players/vp932.h"
#include "startup/module_reset.h"
#include "unit/ldp/vldp_player_fixture.h"

namespace players_test {
namespace {

// Inside the first file of the disc and between two of its I pictures.
constexpr int target = 75;
constexpr uint64_t play_ms = 1000;

// A board that does one thing after another: each step is asked again at every slice end until it
// says it is done.
class sequence {
 public:
  explicit sequence(std::vector<std::function<bool()>> steps) : steps_(std::move(steps)) {}
  void operator()(uint64_t) {
    while (next_ < steps_.size() && steps_[next_]()) ++next_;
  }
  bool done() const { return next_ == steps_.size(); }

 private:
  std::vector<std::function<bool()>> steps_;
  size_t next_ = 0;
};

class PlayersOnVldp : public vldp_player_test::VldpPlayerTest {
 protected:
  void SetUp() override {
    // Options other tests set (picture copying among them) must not reach this load.
    module_reset::reset_engine_modules();
    VldpPlayerTest::SetUp();
    make_disc("none");
    create_player();
    ASSERT_TRUE(start_player());
    rig = std::make_unique<board_rig>(4000000, 40, engine_ms());
    rig->game.set_disc_fpks(29970);
    // Emulated time waits for the decoder thread: for its picture while the disc plays or holds
    // one, and a little while it searches.
    board_rig::after_each_ms() = [] {
      wait_for_decoder(true);
      const vldp_player_info* info = vldp_backend::player_info();
      if (info && info->status.load() == VLDP_STAT_BUSY) std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
  }
  void TearDown() override {
    VldpPlayerTest::TearDown();
    rig.reset();
  }

  // The picture shown once the search has ended. The decoder thread may spend the first showing of
  // a searched picture on a blank one, so the board looks two picture periods later.
  bool note_found() {
    if (search_ended_ms == 0) search_ended_ms = board_rig::clock_ms();
    if (board_rig::clock_ms() < search_ended_ms + 70) return false;
    found = front_frame();
    return true;
  }
  // Starts noting the picture at every vertical blank.
  bool start_watching() {
    play_started_ms = board_rig::clock_ms();
    rig->game.on_vblank = [this, chained = rig->game.on_vblank] {
      if (chained) chained();
      shown.push_back({board_rig::clock_ms() - play_started_ms, front_frame()});
    };
    return true;
  }
  // The search ended on the target, and the pictures then follow the disc rate from it.
  void expect_played_on_from_target() {
    EXPECT_EQ(found, target);
    ASSERT_FALSE(shown.empty());
    int previous = target;
    for (const auto& [ms, frame] : shown) {
      EXPECT_GE(frame, previous) << "at " << ms << " ms";
      EXPECT_LE(frame, previous + 1) << "at " << ms << " ms";
      // Picture k of the play falls due k x 1001/30 ms after it started, give or take one.
      const int due = target + int(ms * 30 / 1001);
      EXPECT_NEAR(frame, due, 1) << "at " << ms << " ms";
      previous = frame;
    }
    EXPECT_GE(shown.back().first, play_ms - 50);
  }

  std::unique_ptr<board_rig> rig;
  int found = -2;
  uint64_t search_ended_ms = 0;
  uint64_t play_started_ms = 0;
  std::vector<std::pair<uint64_t, int>> shown;
};

TEST_F(PlayersOnVldp, Ldv1000) {
  // The board exchanges one byte per strobe: status read on the status strobe, command (or the
  // handshake) written on the command strobe.
  ldv1000::enable_instant_seeking();
  std::vector<uint8_t> to_send = {0xFF, 0x1F, 0xFF, 0xAF, 0xFF, 0xF7};  // 7, 5, search
  size_t next = 0;
  bool searching = false, playing = false;
  rig->game.on_vblank = ldv1000::report_vsync;
  rig->game.on_strobe = [&](bool status_line, bool asserted) {
    if (!asserted) return;
    if (status_line) {
      const uint8_t status = ldv1000::read();
      if (searching && status == 0xD0 && note_found()) {
        searching = false;
        to_send.insert(to_send.end(), {0xFF, 0xFD});
      }
      if (!playing && status == 0x64) playing = start_watching();
    } else if (next < to_send.size()) {
      if (to_send[next] == 0xF7) searching = true;
      ldv1000::write(to_send[next++]);
    }
  };
  rig->run_ms(400);
  ASSERT_TRUE(playing);
  rig->run_ms(play_ms);
  expect_played_on_from_target();
}

TEST_F(PlayersOnVldp, Pr8210) {
  auto word = [](unsigned code) { return [code] { pr8210::command(0x80 | code << 2); return true; }; };
  constexpr unsigned seek = 26, play = 20, digit7 = 29, digit5 = 21;
  sequence board({word(seek), word(digit7), word(digit5), word(seek),
                  [] { return pr8210::get_current_frame() == target; },
                  [this] { return note_found(); }, word(play), [this] { return start_watching(); }});
  rig->game.on_slice = std::ref(board);
  rig->run_ms(400);
  ASSERT_TRUE(board.done());
  rig->run_ms(play_ms);
  expect_played_on_from_target();
}

TEST_F(PlayersOnVldp, Vp932) {
  auto send = [](const char* text) {
    return [text] {
      for (const char* c = text; *c; ++c) vp932::write(uint8_t(*c));
      return true;
    };
  };
  std::string reply;
  sequence board({send("F00075R\r"),
                  [&] {
                    if (!vp932::result_ready()) return false;
                    while (vp932::result_ready()) reply += char(vp932::read());
                    return true;
                  },
                  [this] { return note_found(); }, send("N\r"), [this] { return start_watching(); }});
  rig->game.on_slice = std::ref(board);
  rig->run_ms(400);
  ASSERT_TRUE(board.done());
  EXPECT_EQ(reply, "A0\r");
  rig->run_ms(play_ms);
  expect_played_on_from_target();
}

TEST_F(PlayersOnVldp, Ldp1000) {
  // Every byte waits for the answer to the one before; the search for its 0x01.
  auto send_and_wait = [](uint8_t byte, uint8_t answer) {
    auto sent = std::make_shared<bool>(false);
    return [byte, answer, sent] {
      if (!*sent) {
        ldp1000::write(byte);
        *sent = true;
      }
      return ldp1000::result_ready() && ldp1000::read() == answer;
    };
  };
  sequence board({send_and_wait(0x43, 0x0A), send_and_wait('7', 0x0A), send_and_wait('5', 0x0A), send_and_wait(0x40, 0x0A),
                  [] { return ldp1000::result_ready() && ldp1000::read() == 0x01; },
                  [this] { return note_found(); }, send_and_wait(0x3A, 0x0A), [this] { return start_watching(); }});
  rig->game.on_slice = std::ref(board);
  rig->run_ms(400);
  ASSERT_TRUE(board.done());
  rig->run_ms(play_ms);
  expect_played_on_from_target();
}

}  // namespace
}  // namespace players_test
