// The SSI-263 phoneme speech chip. The game writes phonemes one at a time; each becomes a short
// phone string collected for the phrase. When the game ends the phrase the chip shows the
// subtitle, synthesises the whole phrase at once, plays it on the sample player and waits, with
// emulated time held, until it has been heard. The real chip's timing is not modelled.
//
// Not a chip of the sound system's list: the board's port handler calls it directly.
#pragma once
#include "platform/sdl3.h"
#include "sound/speech/speech_host.h"

namespace ssi263 {

// Bit 2 of the driver's status byte: the chip's request line. Cleared when a phrase starts,
// set when one has been spoken.
constexpr Uint8 status_request = 0x04;
// Characters the phone buffer holds for one phrase.
constexpr int max_phones = 255;

// Binds the chip to its board; false without a host. With `enable` the synthesizer is set up
// for 44100 Hz 16-bit stereo and speech is on; otherwise the game runs without speech.
bool initialize(speech_host* host, bool enable);
// Register 3: bit 7 set switches control mode on; otherwise any of bits 4-6 switches it off.
void write_control(Uint8 value);
// Register 0: a phoneme (its low six bits), or in control mode a command: 0xC0 starts a phrase
// (clears the buffer and the request bit), 0x00 speaks it (subtitle, speech, request bit set).
void write_phoneme(Uint8 value, Uint8* status);
// Synthesises and plays the phones and waits until they have been heard or the quit flag rises.
void say_phones(const char* phones, int len);
// The sample player's finished callback of a spoken phrase: frees it and ends the wait.
void speech_done(Uint8* data, unsigned int channel);

// The phones collected for the current phrase.
const char* phones();
// Back to load-time values: unbound, speech off, empty buffer; a phrase still held is freed.
void reset();

}  // namespace ssi263
