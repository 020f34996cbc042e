// The Z80 DART (two serial channels) as the laireuro board uses it: bytes written to channel A's
// data register go out on the serial line (to the laserdisc player); the control registers keep
// what the board's interrupt handler needs (the interrupt vector and the transmit-interrupt
// enable). Received bytes are not modelled here: the board reads the player's replies through its
// own port. One register pointer serves both channels.
//
// One object per board; the board hands it the serial line's far end.
#pragma once
#include <cstdint>
#include <functional>

class z80_dart {
 public:
  explicit z80_dart(std::function<void(uint8_t)> transmit);

  // A CPU write: channel B or A, control or data register.
  void write(bool channel_b, bool control, uint8_t value);

  // The vector written through channel B's write register 2.
  uint8_t vector() const { return vector_; }
  // Bits 1 and 0 of the last byte written to write register 1 of either channel.
  bool tx_interrupt_enable() const { return tx_interrupt_enable_; }
  bool ext_interrupt_enable() const { return ext_interrupt_enable_; }
  // The write register the next control byte goes to (0 to 7).
  uint8_t register_pointer() const { return register_pointer_; }

 private:
  void control(bool channel_b, uint8_t value);

  std::function<void(uint8_t)> transmit_;
  uint8_t register_pointer_ = 0;
  uint8_t vector_ = 0;
  bool tx_interrupt_enable_ = false;
  bool ext_interrupt_enable_ = false;
};
