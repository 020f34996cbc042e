/*
 * Passes whole bytes between the CPU's registers and the peer's three callbacks, with status_ as
 * the shared state: poll sets its flags, and data reads, data writes and master reset clear them.
 */
#include "game/chips/m6850_acia.h"

#include "ground/log.h"

namespace {

constexpr Uint8 master_reset = 0x03;

// Divide value 3 is master reset, which returns before this table is used, hence the nullptr.
const char* const clock_divides[] = {"clock set to x1", "clock set to x16", nullptr};
const char* const word_formats[] = {"7 Bits+Even Parity+2 Stop Bits", "7 Bits+Odd Parity+2 Stop Bits",
                                    "7 Bits+Even Parity+1 Stop Bits", "7 Bits+Odd Parity+1 Stop Bits",
                                    "8 Bits+2 Stop Bits",             "8 Bits+1 Stop Bits",
                                    "8 Bits+Even Parity+1 Stop Bits", "8 Bits+Odd Parity+1 Stop Bits"};
const char* const transmitter_controls[] = {
    "/RTS=low, Transmitting Interrupt Disabled", "/RTS=low, Transmitting Interrupt Enabled",
    "/RTS=high, Transmitting Interrupt Disabled",
    "/RTS=low, Transmits break level on Transmit Data Output, Transmitting Interrupt Disabled"};

}  // namespace

// received_ is kept, so a second read before the next poll returns the same byte.
Uint8 m6850_acia::read_data() {
  status_ = Uint8(status_ & ~(receive_full | interrupt_request));
  return received_;
}

// Transmit empty stays clear until the next poll, which paces a program that waits for it.
void m6850_acia::write_data(Uint8 value) {
  status_ = Uint8(status_ & ~(transmit_empty | interrupt_request));
  peer_.send(value);
}

void m6850_acia::write_control(Uint8 value) {
  if ((value & master_reset) == master_reset) {
    LOGD("Master Reset!");
    // Clearing receive full also drops an unread byte: the next ready one overwrites it.
    status_ = transmit_empty;
    return;
  }
  if (const char* divide = clock_divides[value & 0x03]) LOGD("%s", divide);
  LOGD("%s", word_formats[(value >> 2) & 0x07]);
  LOGD("%s", transmitter_controls[(value >> 5) & 0x03]);
  LOGD("%s", (value & 0x80) ? "Recieve Interrupt Enabled" : "Recieve Interrupt Disabled");
}

// A byte already latched and unread keeps the request up, poll after poll; the peer's next byte
// waits in the peer until the CPU has read this one.
bool m6850_acia::poll() {
  // ready() is called even while a byte waits unread, because it also runs the peer's periodic
  // step.
  const bool ready = peer_.ready();
  if (!(status_ & receive_full)) {
    if (!ready) {
      status_ = Uint8(status_ | transmit_empty);
      return false;
    }
    received_ = peer_.take();
  }
  status_ = Uint8(status_ | receive_full | transmit_empty | interrupt_request);
  return true;
}
