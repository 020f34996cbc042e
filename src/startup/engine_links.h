// Operations of neighbouring modules the engine main routine calls that their owners do not
// provide yet; engine_links_seam.cpp stands in for them until they land.
#pragma once

namespace video {
// The LED and score bitmaps.
bool load_bmps();
void free_bmps();
}  // namespace video
