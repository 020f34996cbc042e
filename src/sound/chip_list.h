// The chips of a run, in order of adding, with their buffers and volumes.
#pragma once
#include <memory>
#include <span>

#include "sound/chip.h"

namespace sound {

// Adds a chip of the candidate's type and clock with the next id; returns the id.
Uint32 append_chip(const chip& candidate);
// Shuts the chip down and frees it; false when no chip has that id.
bool remove_chip(Uint32 id);
// Creates the instance of every chip in the list whose kind has an `init`.
void init_chips();
// Renders one millisecond ahead into every per-millisecond chip that has room.
void step_chips();
// Shuts every chip down and empties the list (the id count goes on).
void free_chips();

// Writes to every chip whose id matches in its low 8 bits (drivers keep ids in bytes).
void write_register_to(Uint32 a, Uint32 b, Uint8 id);
void write_byte_to(Uint8 id, Uint8 value);

// Sets one side's own volume (0 left, 1 right; 0..64). A bad channel or volume is logged, raises
// the quit flag and changes nothing (false).
bool set_base_volume(chip& c, unsigned int channel, unsigned int volume);
// The first chip whose id matches in its low 8 bits; null when none.
chip* find_chip_by_byte(Uint8 id);
// The chip with that id; null when none.
chip* chip_with_id(Uint32 id);

// Whether the chip can render: its kind streams and its instance exists.
bool can_stream(const chip& c);

// The list itself, for the mixer.
std::span<const std::unique_ptr<chip>> chip_list();

// Puts the list back to its load-time state: empty. The id count goes on across runs.
void reset_chip_list();

}  // namespace sound
