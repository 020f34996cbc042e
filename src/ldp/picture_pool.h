// The frame buffers libmpeg2 decodes into, ours rather than its own, so that a decoded picture goes
// to the YUV buffers without a copy: a buffer is given to the decoder for a new picture only when
// the decoder has let go of it and no YUV buffer holds it. The planes are allocated through
// libmpeg2's allocator, as its own would be, so the checks on display buffers (mpeg2_planes) hold
// for them too. Used by the "vldp" thread only (and by vldp_reset when no thread runs).
#pragma once
#include <atomic>

struct mpeg2dec_s;
struct mpeg2_fbuf_s;
struct mpeg2_sequence_s;

namespace picture_pool {

// At the start of a sequence the decoder has forgotten every buffer it held: it is told to take
// ours, and given the two that stand for the references it has not seen yet.
void sequence_started(mpeg2dec_s* decoder, const mpeg2_sequence_s& sequence);
// A buffer for the picture whose header the decoder just read.
void give_picture_buffer(mpeg2dec_s* decoder, const mpeg2_sequence_s& sequence);
// The decoder will not use `buffer` again (null or not one of ours: nothing).
void discarded(const mpeg2_fbuf_s* buffer);
// The decoder was reset and holds none of the buffers any more.
void decoder_reset();

// The count of YUV buffers holding `buffer`, to lend it with; null when it is not one of ours.
std::atomic<int>* holds_of(const mpeg2_fbuf_s* buffer);

// Takes every lent picture back from the YUV buffers and frees all buffers (the decoder must have
// been reset or closed first).
void release_all();

}  // namespace picture_pool
