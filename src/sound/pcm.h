// Signed 16-bit little-endian stereo frames as every chip writes them.
#pragma once
#include "sound/chip.h"

namespace sound {

inline void put_sample(Uint8* at, Sint16 value) {
  at[0] = Uint8(Uint16(value));
  at[1] = Uint8(Uint16(value) >> 8);
}

// Frame `index` of `dest` gets `left` and `right`.
inline void put_frame(Uint8* dest, int index, Sint16 left, Sint16 right) {
  Uint8* out = dest + index * int(bytes_per_frame);
  put_sample(out, left);
  put_sample(out + 2, right);
}

}  // namespace sound
