// The kinds of chip by type number: which callbacks a chip of each type gets.
#pragma once
#include "sound/chip.h"

namespace sound {

// True for the types 1..7 that name a kind of chip.
bool is_known_chip_type(Uint32 type);
// The callbacks of a known type (all null for a kind not provided yet).
chip_kind chip_kind_for(Uint32 type);
// Runs every kind's reset slot.
void reset_chip_kinds();
// Installs the callbacks of a chip type provided outside the sound module (the disc
// soundtrack's stream); false for an unknown type.
bool provide_chip_kind(Uint32 type, const chip_kind& kind);

}  // namespace sound
