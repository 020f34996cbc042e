// Switches sharing a bit: each keeps what it holds, and a release gives back only the bits no other
// switch of the same byte still holds.
#include "game/held_switches.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/input.h"
#include "support/case_names.h"

namespace {

// Start 1 and button 2 on bit 2 of byte 0; coin 1 on bit 2 of byte 1 (the same bit, another byte).
constexpr switch_wire start1{SWITCH_START1, 0, 0x04}, button2{SWITCH_BUTTON2, 0, 0x04}, up{SWITCH_UP, 0, 0x01};
constexpr switch_wire coin1{SWITCH_COIN1, 1, 0x04};

struct step {
  bool press;
  switch_wire wire;
  Uint8 low_reads, high_reads;  // byte 0 after the step, active low and active high
};
struct sequence_case {
  const char* name;
  std::vector<step> steps;
};

const sequence_case kSequences[] = {
    {"one switch", {{true, start1, 0xFB, 0x04}, {false, start1, 0xFF, 0x00}}},
    {"the first released first",
     {{true, start1, 0xFB, 0x04}, {true, button2, 0xFB, 0x04}, {false, start1, 0xFB, 0x04},
      {false, button2, 0xFF, 0x00}}},
    {"the second released first",
     {{true, start1, 0xFB, 0x04}, {true, button2, 0xFB, 0x04}, {false, button2, 0xFB, 0x04},
      {false, start1, 0xFF, 0x00}}},
    {"presses are not counted", {{true, up, 0xFE, 0x01}, {true, up, 0xFE, 0x01}, {false, up, 0xFF, 0x00}}},
    {"a release without a press", {{false, button2, 0xFF, 0x00}}},
    {"another byte's switch on the same bit",
     {{true, start1, 0xFB, 0x04}, {true, coin1, 0xFB, 0x04}, {false, start1, 0xFF, 0x00},
      {false, coin1, 0xFF, 0x00}}},
    {"other bits are left alone",
     {{true, up, 0xFE, 0x01}, {true, start1, 0xFA, 0x05}, {false, up, 0xFB, 0x04}, {false, start1, 0xFF, 0x00}}},
};

class HeldSwitches : public ::testing::TestWithParam<sequence_case> {};

TEST_P(HeldSwitches, KeepABitDownWhileAnySwitchHoldsIt) {
  held_switches low, high;
  Uint8 low_bytes[2] = {0xFF, 0xFF}, high_bytes[2] = {0x00, 0x00};
  int n = 0;
  for (const step& s : GetParam().steps) {
    if (s.press) {
      low.press_low(s.wire, low_bytes[s.wire.port]);
      high.press_high(s.wire, high_bytes[s.wire.port]);
    } else {
      low.release_low(s.wire.input, low_bytes[s.wire.port]);
      high.release_high(s.wire.input, high_bytes[s.wire.port]);
    }
    EXPECT_EQ(low_bytes[0], s.low_reads) << "step " << n;
    EXPECT_EQ(high_bytes[0], s.high_reads) << "step " << n;
    ++n;
  }
}

INSTANTIATE_TEST_SUITE_P(Sequences, HeldSwitches, ::testing::ValuesIn(kSequences), test_names::by_name());

// Bits the board sets itself (strobes, a byte the command line wrote) stay as they are.
TEST(HeldSwitchesBytes, OnlyTheWiredBitsMove) {
  held_switches held;
  Uint8 byte = 0x3F;  // bits 6 and 7 are the board's own
  held.press_low(start1, byte);
  byte |= 0x80;
  held.release_low(SWITCH_START1, byte);
  EXPECT_EQ(byte, 0xBF);
  EXPECT_FALSE(held.holds(SWITCH_START1));
}

TEST(HeldSwitchesBytes, BoardSourcesHoldLikeSwitchesAndUnknownOnesAreIgnored) {
  held_switches held;
  Uint8 byte = 0xFF;
  const Uint8 key = held_switches::board_sources;
  held.press_low({key, 0, 0x10}, byte);
  held.press_low({SWITCH_COIN1, 0, 0x10}, byte);
  EXPECT_EQ(held.held(0), 0x10);
  held.release_low(key, byte);
  EXPECT_EQ(byte, 0xEF) << "the coin button still holds it";
  held.release_low(SWITCH_COIN1, byte);
  EXPECT_EQ(byte, 0xFF);
  // A source number beyond the table could never let go: its press is not taken.
  held.press_low({Uint8(held_switches::max_sources), 0, 0x01}, byte);
  EXPECT_EQ(byte, 0xFF);
}

TEST(HeldSwitchesWires, AreFoundByTheirSwitch) {
  constexpr switch_wire wires[] = {start1, up};
  ASSERT_NE(find_wire(wires, SWITCH_UP), nullptr);
  EXPECT_EQ(find_wire(wires, SWITCH_UP)->bits, 0x01);
  EXPECT_EQ(find_wire(wires, SWITCH_TILT), nullptr);
}

}  // namespace
