// A small COP421 program that serves a scripted Z80-side port: it waits for the command line on
// G0, acknowledges each command by pulling D0 low and releasing it, and counts the commands in
// data memory.
#include "cop421_test_board.h"

namespace {

// The Z80 side: posting a command pulls G0 low until the COP421 acknowledges it on D0.
struct z80_side {
  bool command_waiting = false;
  int posted = 0, acknowledged = 0;
  std::vector<Uint8> d_outputs;

  void post() {
    command_waiting = true;
    ++posted;
  }
  Uint8 g() const { return command_waiting ? 0xE : 0xF; }
  void d(Uint8 value) {
    d_outputs.push_back(value);
    if (!(value & 1) && command_waiting) {
      command_waiting = false;
      ++acknowledged;
    }
  }
};

class COP421HandshakeTest : public COP421Test {
 protected:
  void SetUp() override {
    COP421Test::SetUp();
    on_read_g = [this] { return side.g(); };
    on_write_d = [this](Uint8 v) { side.d(v); };
    // clang-format off
    load(0x000, {
        0x33, 0x01,  // wait:  SKGBZ 0      ; skip when G0 is low (a command waits)
        0x60, 0x00,  //        JMP wait
        0x0E,        //        LBI 0,15     ; the counter
        0x00,        //        CLRA
        0x51,        //        AISC 1
        0x31,        //        ADD          ; A = counter + 1
        0x06,        //        X 0          ; counter = A
        0x0D,        //        LBI 0,14
        0x33, 0x3E,  //        OBD          ; D = 14: D0 low, acknowledged
        0x0E,        //        LBI 0,15
        0x33, 0x3E,  //        OBD          ; D = 15: released
        0x60, 0x00,  //        JMP wait
    });
    // clang-format on
  }
  Uint8 counter() { return state().ram[0][15]; }
  z80_side side;
};

TEST_F(COP421HandshakeTest, AcknowledgesEachCommandOnceAndCountsThem) {
  run(200);
  EXPECT_EQ(side.acknowledged, 0);
  EXPECT_TRUE(side.d_outputs.empty()) << "nothing is output while no command waits";
  for (int i = 1; i <= 3; ++i) {
    side.post();
    run(100);
    EXPECT_EQ(side.acknowledged, i);
    EXPECT_EQ(counter(), i);
  }
  EXPECT_EQ(side.d_outputs, (std::vector<Uint8>{14, 15, 14, 15, 14, 15}));
}

TEST_F(COP421HandshakeTest, TheAcknowledgementComesAfterTheCountingSteps) {
  run(3);  // SKGBZ and JMP: 4 cycles
  side.post();
  EXPECT_EQ(run(4), 4u);  // SKGBZ skips the JMP for no cycle, then LBI and CLRA
  EXPECT_EQ(side.acknowledged, 0);
  EXPECT_EQ(counter(), 0);
  EXPECT_EQ(run(6), 6u);  // AISC, ADD, X, LBI, OBD
  EXPECT_EQ(counter(), 1);
  EXPECT_EQ(side.acknowledged, 1);
}

}  // namespace
