// The switches that pull the bits of a board's input bytes, with what each one holds.
//
// A board wires each switch to bits of one of its input bytes; on some boards two switches share a
// bit (start 1 and button 2 on the cliff boards, a coin key and the pad's coin button on thayers).
// Setting the bit back on every release would let go of a bit the other switch still holds, so
// each switch (or other source: a host key, a mouse button over an on-screen key) keeps the bits it
// holds, and a release gives back only the bits no other source of the same byte still holds.
//
// A driver keeps one `held_switches` member beside its input bytes and a table of its wiring:
//
//   constexpr switch_wire wires[] = {{SWITCH_UP, port_a, 0x01}, {SWITCH_START1, port_b, 0x04}, ...};
//   void board::input_enable(Uint8 input, Sint8) {
//     if (const switch_wire* w = find_wire(wires, input)) held_.press_low(*w, byte_of(w->port));
//   }
//   void board::input_disable(Uint8 input, Sint8) {
//     if (const switch_wire* w = find_wire(wires, input)) held_.release_low(input, byte_of(w->port));
//   }
//
// press_low / release_low are for active-low bytes (a pressed switch reads 0), press_high /
// release_high for active-high ones. A byte may carry other bits (strobes, switches set by the
// command line): only the wired bits are touched. Repeated presses without a release are not
// counted: one release lets go.
#pragma once
#include <array>
#include <span>

#include "platform/sdl3.h"

// One switch's wire: the switch (an `input_switch` number, or a board's own source number from
// `held_switches::board_sources` on), the board's number for the input byte and the bits it pulls.
struct switch_wire {
  Uint8 input;
  Uint8 port;
  Uint8 bits;
};

// The wire of `input` in `wires`; null when the board does not wire it.
const switch_wire* find_wire(std::span<const switch_wire> wires, Uint8 input);

class held_switches {
 public:
  // Sources a board adds beside its switches (host keys, pointer buttons over on-screen keys) take
  // numbers from here on, above every `input_switch` number.
  static constexpr Uint8 board_sources = 32;
  static constexpr unsigned max_sources = 64;

  // Active low: the wire's bits of `byte` (the board's input byte `wire.port`) go to 0 and stay
  // held by `wire.input`. A source numbered from `max_sources` on is ignored.
  void press_low(const switch_wire& wire, Uint8& byte);
  // `source` lets go: its bits of `byte` go back to 1 unless another source of that byte holds them.
  void release_low(Uint8 source, Uint8& byte);
  // The same for active-high bytes (a pressed switch reads 1).
  void press_high(const switch_wire& wire, Uint8& byte);
  void release_high(Uint8 source, Uint8& byte);

  // The bits of input byte `port` that some source holds.
  Uint8 held(Uint8 port) const;
  // Whether `source` holds any bit.
  bool holds(Uint8 source) const;

 private:
  struct hold {
    Uint8 port = 0;
    Uint8 bits = 0;  // 0: holds nothing
  };
  // Records that the wire's source holds its bits (a source holds bits of one byte at a time).
  void take(const switch_wire& wire);
  // Forgets what `source` holds; the bits of its byte that no other source still holds.
  Uint8 give_back(Uint8 source);

  std::array<hold, max_sources> holds_{};
};
