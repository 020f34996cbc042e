// The disc soundtrack's channel filters: the disc's two audio channels can be switched off one by
// one, and what is left plays on both sides. Each filter writes exactly the byte count it is given
// of signed 16-bit little-endian stereo.
#pragma once
#include "platform/sdl3.h"

using soundtrack_filter_fn = void (*)(Uint8* dest, const Uint8* src, int bytes);

void soundtrack_filter_copy(Uint8* dest, const Uint8* src, int bytes);
// Every whole 4-byte frame becomes its left (right) sample on both channels; a trailing part of a
// frame is left untouched.
void soundtrack_filter_left(Uint8* dest, const Uint8* src, int bytes);
void soundtrack_filter_right(Uint8* dest, const Uint8* src, int bytes);
void soundtrack_filter_silence(Uint8* dest, const Uint8* src, int bytes);

// The filter for the channels that are switched off.
soundtrack_filter_fn soundtrack_filter_for(bool audio1_off, bool audio2_off);
