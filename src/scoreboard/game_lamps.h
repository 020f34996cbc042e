// The three game lamps of the lair-family, ace and badlands boards. change_led shows them on the
// first output that applies: the USB scoreboard's lamp message (when the driver routes the lamps
// there and the scoreboard is connected), the annunciator lamps (ace boards with an annunciator
// bezel), or the host keyboard's Scroll Lock, Num Lock and Caps Lock LEDs ("-enable_leds").
// The lamps are named after the keyboard LEDs that show them.
#pragma once

void change_led(bool num_lock, bool caps_lock, bool scroll_lock);
// With the keyboard route on: notes which keyboard LEDs are lit (only ever raises the notes).
void remember_leds();
// Shows the noted keyboard LED states again through change_led.
void restore_leds();

void set_leds_enabled(bool on);
bool get_leds_enabled();
void set_annunbezel_leds(bool on);
bool get_annunbezel_leds();
// The lair-family driver routes its lamps to the USB scoreboard it added.
void set_usb_leds(bool on);
bool usb_leds_enabled();

// Back to load-time values: every route off, nothing noted.
void game_lamps_reset();
