// Measuring what a chip kind renders: its left channel, the frequency of a square wave found from
// its crossings of the midpoint, and the runs between flips.
#pragma once
#include <cstdint>
#include <vector>

#include "sound/chip.h"

namespace sound_test {

using stream_fn = void (*)(Uint8* dest, int bytes, int internal_id);

// Renders `frames` stereo frames in calls of `chunk` frames; returns left then right per frame.
std::vector<int16_t> render(stream_fn stream, int internal_id, int frames, int chunk = 44);
// Every other sample: the left (side 0) or right (side 1) channel.
std::vector<int16_t> side(const std::vector<int16_t>& stereo, int which);
// Frames at which the signal rises through the midpoint between its minimum and maximum.
std::vector<std::size_t> rising_crossings(const std::vector<int16_t>& signal);
// Frequency in Hz at 44100 frames per second from the first and last rising crossing; 0 when
// fewer than two.
double measured_hz(const std::vector<int16_t>& signal);
// Lengths of the runs of equal samples, the first and last run left out (they may be cut).
std::vector<std::size_t> inner_runs(const std::vector<int16_t>& signal);

}  // namespace sound_test
