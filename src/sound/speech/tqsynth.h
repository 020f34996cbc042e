// The speech synthesizer: a phone string becomes a finished sample in the output format. Phones
// are cut into elements (phones.h), the elements rendered at 11025 Hz (element_render.h) and the
// result converted once into the caller's rate and channel count.
#pragma once
#include "platform/sdl3.h"
#include "sound/sample_files.h"

namespace tqsynth {

// The format finished samples are made in (rate in Hz, SDL audio format, channel count) and the
// base pitch in tenths of Hz (1330 when 0). Returns 0.
int initialize(int rate, Uint32 format, Uint32 channels, int base_f0);
// Speaks the first `len` characters of `phones` (or up to a zero byte) into `out`, whose data
// then belongs to the caller (free it with SDL_free). False when the phones hold no sound, memory
// runs out or the conversion fails.
bool phones_to_wave(const char* phones, int len, sound::sample_s* out);
// Converts `samples` 16-bit mono samples at 11025 Hz into the output format, into `out`'s data and
// length (its channel count is left alone).
bool audio_get_chunk(int samples, const Sint16* data, sound::sample_s* out);
// Back to load-time values: default format and pitch, no phone trie, synthesizer state cleared.
void reset();

}  // namespace tqsynth
