// The front end's controls turned into game switch events, once per retro_run: the RetroPad of
// port 0 through a fixed table and, for the scripted game, a pointer (light gun or mouse). For the
// scripted game the events are queued and replayed inside the engine by its input pump.
#pragma once
#include <cstdint>
#include <vector>

constexpr int retropad_rows = 16;

struct lr_pad_row {
  uint32_t button;  // RetroPad button id
  uint8_t input;    // game switch number
};
extern const lr_pad_row lr_retropad_map[retropad_rows];

struct lr_pointer_state {
  bool mode = false;  // the scripted game runs: pointer on, switch events queued
  int x = -1, y = -1;  // screen pixels; -1 = not placed yet
  int dx = 0, dy = 0;  // motion since the last delivery
  bool moved = false;
  int16_t gun_last_x = 0, gun_last_y = 0;
  bool buttons[3] = {false, false, false};
  std::vector<std::pair<uint8_t, bool>> pending;  // (switch, pressed)
};

// The input step of retro_run, after the front end's input poll. `frames_done` counts the frames
// completed before this one (for the debug line).
void lr_read_controls(uint64_t frames_done, bool debug_log);
void lr_send_switch(uint8_t input, bool pressed);
// The pointer step of lr_read_controls on a w x h screen (skipped while either is 0).
void lr_read_pointer(int w, int h);
// The engine's input pump delivers the queued pointer motion and switch events.
void lr_deliver_pending_input();

// Load: pointer state back to its load values (pointer mode off, queue empty, not placed).
void lr_input_reset_for_load();
void lr_set_pointer_mode(bool on);
// The Service and Test rows are read only while the core option was enabled at load.
void lr_set_service_buttons(bool on);
// Once the engine has started: every pad row counts as released.
void lr_input_clear_pad_state();
// Port 0's device (1 RetroPad, 2 Mouse, 4 Lightgun); survives loads.
void lr_set_port_device(unsigned device);
unsigned lr_get_port_device();
const lr_pointer_state& lr_pointer();
// Library-load values, port device included.
void lr_input_reset();
