// The host keyboard's lock-key LEDs, through the kernel's LED class: every LED named
// "<device>::scrolllock", "::numlock" or "::capslock" under the LED folder (normally
// "/sys/class/leds") is one indicator of one keyboard. Where the folder or the LEDs do not exist,
// or may not be written, nothing happens.
#pragma once
#include <cstdint>
#include <string>

namespace keyboard_leds {

// The indicator flags of the keyboard-indicator interface.
enum indicator : uint16_t { SCROLL_LOCK = 1, NUM_LOCK = 2, CAPS_LOCK = 4 };

// Turns one indicator on or off on every keyboard; the other indicators keep their state. 0, or the
// system error code of the last write that failed.
uint32_t set_indicator(uint16_t flag, bool on);
// Whether any keyboard shows the indicator lit.
bool indicator_on(uint16_t flag);

// Where the LEDs are looked for; tests point it at a folder of their own. Not game state: no load
// resets it.
void set_root(const std::string& folder);
// Back to "/sys/class/leds".
void use_default_root();

}  // namespace keyboard_leds
