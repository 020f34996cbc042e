// The ACIA between a board's CPU and its player: status bits through reset, transmit, the receive
// poll and reads, and the byte the poll latched surviving a command written before the CPU reads.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "game/chips/m6850_acia.h"

namespace {

// A player that answers from a queue; while busy it has nothing to give, and taking then fails.
struct fake_player {
  std::deque<Uint8> answers;
  bool busy = false;
  int takes = 0, failed_takes = 0;
  std::vector<Uint8> sent;
};
fake_player player;

bool ready() { return !player.busy && !player.answers.empty(); }
Uint8 take() {
  ++player.takes;
  if (!ready()) {
    ++player.failed_takes;
    return 0;
  }
  const Uint8 b = player.answers.front();
  player.answers.pop_front();
  return b;
}
void send(Uint8 b) {
  player.sent.push_back(b);
  player.busy = true;  // every command keeps the player busy for a while
  player.answers.push_back(0x0A);
}

class Acia : public ::testing::Test {
 protected:
  void SetUp() override {
    player = fake_player{};
    acia.write_control(0x03);
  }
  m6850_acia acia{{ready, take, send}};
};

TEST_F(Acia, MasterResetTransmitAndAnIdlePollSetTheStatus) {
  EXPECT_EQ(acia.status(), 0x02);
  acia.write_data(0x43);
  EXPECT_EQ(acia.status(), 0x00);
  EXPECT_EQ(player.sent, std::vector<Uint8>{0x43});
  EXPECT_FALSE(acia.poll()) << "the player is still busy";
  EXPECT_EQ(acia.status(), 0x02);
}

TEST_F(Acia, AByteIsReadOnceTakenAndAgainWithoutTakingMore) {
  player.answers = {0x0A, 0x01};
  EXPECT_TRUE(acia.poll());
  EXPECT_EQ(acia.status(), 0x83);
  EXPECT_EQ(acia.read_data(), 0x0A);
  EXPECT_EQ(acia.status(), 0x02);
  EXPECT_EQ(acia.read_data(), 0x0A) << "a second read returns the same byte";
  EXPECT_EQ(player.takes, 1);
  EXPECT_TRUE(acia.poll()) << "the next byte of the reply comes at the next poll";
  EXPECT_EQ(acia.read_data(), 0x01);
}

TEST_F(Acia, AnUnreadByteRaisesTheInterruptAtEveryPoll) {
  player.answers = {0x0A};
  for (int poll = 0; poll < 4; ++poll) {
    EXPECT_TRUE(acia.poll()) << "poll " << poll;
    EXPECT_EQ(acia.status(), 0x83) << "poll " << poll;
  }
  EXPECT_EQ(player.takes, 1);
}

TEST_F(Acia, ControlWritesOtherThanMasterResetChangeNothing) {
  player.answers = {0x0A};
  acia.poll();
  for (Uint8 control : {0x95, 0x00, 0x7D, 0x16}) {
    acia.write_control(control);
    EXPECT_EQ(acia.status(), 0x83) << "control " << int(control);
  }
  acia.write_control(0x57);  // bits 1-0 set: master reset
  EXPECT_EQ(acia.status(), 0x02);
}

// The CPU sees the poll's byte, writes its next command before reading it (which makes the player
// busy again) and then reads: it gets the byte the poll saw, and the player is never asked for a
// byte it has not got.
TEST_F(Acia, ACommandWrittenBeforeTheReadKeepsTheByteThePollSaw) {
  player.answers = {0x0A};
  ASSERT_TRUE(acia.poll());
  acia.write_data(0x32);
  EXPECT_EQ(acia.read_data(), 0x0A);
  EXPECT_EQ(player.failed_takes, 0);
  EXPECT_EQ(acia.status(), 0x00);
  player.busy = false;
  EXPECT_TRUE(acia.poll());
  EXPECT_EQ(acia.read_data(), 0x0A) << "the command's own acknowledge";
  EXPECT_EQ(player.failed_takes, 0);
}

}  // namespace
