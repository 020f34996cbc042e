/*
 * Remembers which bits each source pulls, so that a release changes only those bits of the
 * caller's byte that no other source on the same port still holds.
 */
#include "game/held_switches.h"

const switch_wire* find_wire(std::span<const switch_wire> wires, Uint8 input) {
  for (const switch_wire& wire : wires)
    if (wire.input == input) return &wire;
  return nullptr;
}

void held_switches::take(const switch_wire& wire) {
  hold& h = holds_[wire.input];
  h.bits = h.port == wire.port ? Uint8(h.bits | wire.bits) : wire.bits;
  h.port = wire.port;
}

Uint8 held_switches::give_back(Uint8 source) {
  // A result of 0 leaves the caller's byte as it was.
  if (source >= max_sources) return 0;
  hold& h = holds_[source];
  const Uint8 bits = h.bits;
  // Cleared before held() runs, or the source would count as its own holder and get nothing back.
  // With two sources on bit 0x04, the first release returns 0 and the second 0x04.
  h.bits = 0;
  return Uint8(bits & ~held(h.port));
}

// A source beyond the table could never let go again: its press is not taken.
void held_switches::press_low(const switch_wire& wire, Uint8& byte) {
  if (wire.input >= max_sources) return;
  byte = Uint8(byte & ~wire.bits);
  take(wire);
}

void held_switches::release_low(Uint8 source, Uint8& byte) { byte = Uint8(byte | give_back(source)); }

void held_switches::press_high(const switch_wire& wire, Uint8& byte) {
  if (wire.input >= max_sources) return;
  byte = Uint8(byte | wire.bits);
  take(wire);
}

void held_switches::release_high(Uint8 source, Uint8& byte) { byte = Uint8(byte & ~give_back(source)); }

Uint8 held_switches::held(Uint8 port) const {
  Uint8 bits = 0;
  for (const hold& h : holds_)
    if (h.port == port) bits = Uint8(bits | h.bits);
  return bits;
}

bool held_switches::holds(Uint8 source) const { return source < max_sources && holds_[source].bits != 0; }
