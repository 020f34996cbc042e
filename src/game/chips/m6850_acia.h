// A Motorola 6850 ACIA between a board's CPU and a serial peer (a laserdisc player's command
// interpreter) that answers in whole bytes: there is no bit timing, the transmitter never
// interrupts, and the board polls the receiver on a timer of its own.
//
// Status bits as a program sees them: bit 0 receive data full, bit 1 transmit data empty, bit 7
// interrupt request; master reset (control bits 1-0 = 11) leaves exactly 0x02. The other control
// fields are only logged.
//
// The receive poll latches the peer's byte into the receive register as soon as it finds one
// ready, so what the CPU reads is the byte the poll saw: a command the CPU writes before it reads
// may make the peer busy again, and reading the peer then would find nothing.
#pragma once
#include "platform/sdl3.h"

class m6850_acia {
 public:
  // The peer's side of the line.
  struct peer {
    bool (*ready)();     // runs the peer's periodic step; true when a byte may be taken
    Uint8 (*take)();     // the next byte, once ready
    void (*send)(Uint8);  // a byte from the CPU
  };

  explicit m6850_acia(const peer& line) : peer_(line) {}

  static constexpr Uint8 receive_full = 0x01, transmit_empty = 0x02, interrupt_request = 0x80;

  Uint8 status() const { return status_; }
  // The receive register; clears receive full and the interrupt request.
  Uint8 read_data();
  // Hands the byte to the peer; clears transmit empty and the interrupt request.
  void write_data(Uint8 value);
  void write_control(Uint8 value);
  // The board's receive poll: true when the CPU's interrupt is to be raised (a byte waits unread).
  bool poll();

 private:
  peer peer_;
  Uint8 status_ = 0;  // the program's first master reset defines it
  Uint8 received_ = 0;
};
