/*
 * Sends the three lamp states to one output, chosen afresh at each change_led call from the
 * switches held in lamps. remember_leds gathers lit keyboard LEDs in the same structure, and
 * restore_leds replays them through change_led, so they appear on whichever output applies by
 * then.
 */
#include "scoreboard/game_lamps.h"

#include "scoreboard/keyboard_leds.h"
#include "scoreboard/led_drawing.h"
#include "scoreboard/scoreboard_collection.h"

namespace {

struct lamp_state {
  bool usb_leds = false;
  bool annunbezel_leds = false;
  bool leds_enabled = false;
  bool saved_num_lock = false, saved_caps_lock = false, saved_scroll_lock = false;
};
lamp_state lamps;

constexpr Uint8 kLampMessage = 1;
enum annunciator : int { SCROLL_LAMP = 1, CAPS_LAMP = 2, NUM_LAMP = 3 };

// Both hooks are tested before usb_connected is called, and change_led relies on this result when
// it calls usb_write3 without a test of its own.
bool usb_route_connected() {
  const hardware_scoreboard_hooks& usb = get_hardware_scoreboard_hooks();
  return lamps.usb_leds && usb.usb_connected && usb.usb_write3 && usb.usb_connected();
}

}  // namespace

void change_led(bool num_lock, bool caps_lock, bool scroll_lock) {
  if (usb_route_connected()) {
    // The last byte carries scroll in bit 0, num in bit 1 and caps in bit 2: scroll and caps lit
    // give 1 | 4 = 5.
    const Uint8 message[3] = {kLampMessage, kLampMessage,
                              Uint8(Uint8(scroll_lock) | Uint8(num_lock) << 1 | Uint8(caps_lock) << 2)};
    get_hardware_scoreboard_hooks().usb_write3(message);
    return;
  }
  if (lamps.annunbezel_leds) {
    // Only lit lamps are drawn here; a lamp that is off causes no call.
    if (scroll_lock) video::draw_annunciators(SCROLL_LAMP);
    if (caps_lock) video::draw_annunciators(CAPS_LAMP);
    if (num_lock) video::draw_annunciators(NUM_LAMP);
    return;
  }
  if (lamps.leds_enabled) {
    keyboard_leds::set_indicator(keyboard_leds::SCROLL_LOCK, scroll_lock);
    keyboard_leds::set_indicator(keyboard_leds::NUM_LOCK, num_lock);
    keyboard_leds::set_indicator(keyboard_leds::CAPS_LOCK, caps_lock);
  }
}

void remember_leds() {
  if (!lamps.leds_enabled) return;
  // Once noted as lit, an LED stays noted until game_lamps_reset, even if it is dark at a later
  // call.
  lamps.saved_num_lock = lamps.saved_num_lock || keyboard_leds::indicator_on(keyboard_leds::NUM_LOCK);
  lamps.saved_caps_lock = lamps.saved_caps_lock || keyboard_leds::indicator_on(keyboard_leds::CAPS_LOCK);
  lamps.saved_scroll_lock = lamps.saved_scroll_lock || keyboard_leds::indicator_on(keyboard_leds::SCROLL_LOCK);
}

void restore_leds() { change_led(lamps.saved_num_lock, lamps.saved_caps_lock, lamps.saved_scroll_lock); }

void set_leds_enabled(bool on) { lamps.leds_enabled = on; }
bool get_leds_enabled() { return lamps.leds_enabled; }
void set_annunbezel_leds(bool on) { lamps.annunbezel_leds = on; }
bool get_annunbezel_leds() { return lamps.annunbezel_leds; }
void set_usb_leds(bool on) { lamps.usb_leds = on; }
bool usb_leds_enabled() { return lamps.usb_leds; }

void game_lamps_reset() { lamps = lamp_state{}; }
