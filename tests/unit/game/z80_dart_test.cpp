// The DART model: which bytes reach the serial line's far end and what the control registers keep
// for the board's interrupt handler.
#include "game/chips/z80_dart.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/case_names.h"

namespace {

// Names for the two bool arguments of write: the first is true for channel B, the second true for
// a control byte. As both are plain bools, swapping them at a call still compiles.
constexpr bool channel_a = false, channel_b = true, data = false, control = true;

// The callback made in make() captures this, so the recorder has to outlive the DART and stay at
// its address.
struct line_recorder {
  std::vector<uint8_t> sent;
  z80_dart make() {
    return z80_dart([this](uint8_t byte) { sent.push_back(byte); });
  }
};

// The zero between 'F' and '1' and the 'X' on channel B both vanish, while the carriage return
// 0x0D passes: four bytes on channel A leave three in sent.
TEST(Dart, OnlyNonZeroChannelADataReachesTheLine) {
  line_recorder r;
  z80_dart dart = r.make();
  for (uint8_t byte : {uint8_t('F'), uint8_t(0), uint8_t('1'), uint8_t(0x0D)}) dart.write(channel_a, data, byte);
  dart.write(channel_b, data, 'X');
  EXPECT_EQ(r.sent, (std::vector<uint8_t>{'F', '1', 0x0D}));
}

struct register_case {
  const char* name;
  std::vector<std::pair<bool, uint8_t>> control_bytes;  // (channel B, byte)
  uint8_t vector;
  bool tx, ext;
  uint8_t pointer;
};

// Mostly pairs: the first byte selects a register, the second is its value. In register 1, bit 0
// is ext and bit 1 is tx, so 0x13 sets both and 0x02 just tx. A byte to register 0 leaves its low
// three bits as the pointer: 0x18 gives 0, 0x1D gives 5.
const register_case kRegisters[] = {
    {"vector through channel B", {{channel_b, 0x02}, {channel_b, 0x40}}, 0x40, false, false, 0},
    {"vector through channel A is ignored", {{channel_a, 0x02}, {channel_a, 0x40}}, 0x00, false, false, 0},
    {"register 1 sets both enables", {{channel_a, 0x01}, {channel_a, 0x13}}, 0x00, true, true, 0},
    {"register 1 through channel B, transmit only", {{channel_b, 0x01}, {channel_b, 0x02}}, 0x00, true, false, 0},
    {"the last register 1 byte counts", {{channel_a, 0x01}, {channel_a, 0x03}, {channel_b, 0x01}, {channel_b, 0x00}},
     0x00, false, false, 0},
    {"register 0 command bits only set the pointer", {{channel_a, 0x18}}, 0x00, false, false, 0},
    {"register 0 leaves the pointer for the next byte", {{channel_a, 0x1D}}, 0x00, false, false, 5},
    {"registers 3 to 7 return the pointer to 0", {{channel_a, 0x03}, {channel_a, 0xC1}, {channel_b, 0x05}, {channel_b, 0x68}},
     0x00, false, false, 0},
    {"register 4 then the vector", {{channel_a, 0x04}, {channel_a, 0x44}, {channel_b, 0x02}, {channel_b, 0x10}}, 0x10,
     false, false, 0},
    {"one pointer serves both channels", {{channel_a, 0x02}, {channel_b, 0x60}}, 0x60, false, false, 0},
};

class DartRegisters : public ::testing::TestWithParam<register_case> {};

// Each case gets a new DART, so pointer, vector and enables start from 0 and the expected values
// come from the listed bytes alone.
TEST_P(DartRegisters, KeepWhatTheHandlerNeeds) {
  const register_case& t = GetParam();
  line_recorder r;
  z80_dart dart = r.make();
  for (const auto& [b, byte] : t.control_bytes) dart.write(b, control, byte);
  EXPECT_EQ(dart.vector(), t.vector);
  EXPECT_EQ(dart.tx_interrupt_enable(), t.tx);
  EXPECT_EQ(dart.ext_interrupt_enable(), t.ext);
  EXPECT_EQ(dart.register_pointer(), t.pointer);
  EXPECT_TRUE(r.sent.empty()) << "control bytes never reach the line";
}

INSTANTIATE_TEST_SUITE_P(Writes, DartRegisters, ::testing::ValuesIn(kRegisters), test_names::by_name());

}  // namespace
