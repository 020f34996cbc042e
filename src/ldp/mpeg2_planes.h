// The picture planes libmpeg2 holds right now. libmpeg2 allocates its memory through hooks
// this module installs, so the "vldp" thread can tell a display buffer whose planes are live and
// large enough from one left over from a sequence whose buffers were freed (or re-sized) since, or
// one with null planes: libmpeg2 can hand out any of these, and only the first may be read.
#pragma once
#include <cstdint>

#include "ldp/vldp_thread.h"

struct mpeg2_info_s;

namespace mpeg2_planes {

// Installs the allocation hooks (again, after someone else's); call before the first mpeg2_init.
void install();

// True when `plane` is the start of a live frame-buffer plane of at least `bytes` bytes.
bool holds(const uint8_t* plane, uint64_t bytes);

// The decoder's display buffer as a picture (planes, pitches and size from the sequence it is
// reported with), when every plane is live and holds the whole picture at its pitch.
bool take_display_picture(const mpeg2_info_s* info, vldp_thread::picture& pic);

}  // namespace mpeg2_planes
