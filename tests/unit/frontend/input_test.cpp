#include <gtest/gtest.h>

#include "fake_frontend.h"
#include "frontend/callbacks.h"
#include "frontend/input.h"

namespace {

unsigned held_buttons = 0;  // bit per RetroPad button id
int16_t pad_state(unsigned port, unsigned device, unsigned index, unsigned id) {
  return port == 0 && index == 0 && device == RETRO_DEVICE_JOYPAD && (held_buttons >> id & 1) ? 1 : 0;
}

class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_core_state();
    lr_cb.input_state = &pad_state;
    held_buttons = 0;
  }
  void TearDown() override { reset_core_state(); }
};

// With the scripted game the events are queued, so the order and content can be read back.
TEST_F(Input, PadRowsBecomeSwitchEventsInTableOrder) {
  lr_set_pointer_mode(true);
  held_buttons = 1u << RETRO_DEVICE_ID_JOYPAD_B | 1u << RETRO_DEVICE_ID_JOYPAD_UP | 1u << RETRO_DEVICE_ID_JOYPAD_R2;
  lr_read_controls(0, false);
  using ev = std::pair<uint8_t, bool>;
  EXPECT_EQ(lr_pointer().pending, (std::vector<ev>{{0, true}, {6, true}, {5, true}}));
  lr_read_controls(1, false);  // nothing changed: nothing new
  EXPECT_EQ(lr_pointer().pending.size(), 3u);
  held_buttons = 1u << RETRO_DEVICE_ID_JOYPAD_UP;
  lr_read_controls(2, false);
  EXPECT_EQ(lr_pointer().pending.size(), 5u);
  EXPECT_EQ(lr_pointer().pending[3], ev(6, false));
  EXPECT_EQ(lr_pointer().pending[4], ev(5, false));
  lr_deliver_pending_input();
  EXPECT_TRUE(lr_pointer().pending.empty());
}

TEST_F(Input, ServiceAndTestOnlyWhenTheOptionIsOn) {
  lr_set_pointer_mode(true);
  held_buttons = 1u << RETRO_DEVICE_ID_JOYPAD_L3 | 1u << RETRO_DEVICE_ID_JOYPAD_R3;
  for (int i = 0; i < 5; ++i) lr_read_controls(uint64_t(i), false);
  EXPECT_TRUE(lr_pointer().pending.empty());
  lr_set_service_buttons(true);
  lr_read_controls(5, false);
  using ev = std::pair<uint8_t, bool>;
  EXPECT_EQ(lr_pointer().pending, (std::vector<ev>{{14, true}, {15, true}}));
}

TEST_F(Input, ALoadForgetsThePointerButNotThePadRows) {
  lr_set_pointer_mode(true);
  held_buttons = 1u << RETRO_DEVICE_ID_JOYPAD_START;
  lr_read_controls(0, false);
  lr_input_reset_for_load();
  EXPECT_FALSE(lr_pointer().mode);
  EXPECT_TRUE(lr_pointer().pending.empty());
  EXPECT_EQ(lr_pointer().x, -1);
  lr_set_pointer_mode(true);
  lr_input_clear_pad_state();  // once the engine has started: a held button counts as a new press
  lr_read_controls(0, false);
  EXPECT_EQ(lr_pointer().pending.size(), 1u);
}

}  // namespace
