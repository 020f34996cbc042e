// The overlay change tracking that the frame description reads.
#pragma once

namespace video {

// Takes and clears "something was drawn since the last description".
bool overlay_take_dirty();
// Drawing is always reported through the dirty mark (set by the first 32-bit blit).
bool overlay_is_tracked();
// Forgets dirty, tracked, the clean source and the recent sources.
void overlay_tracking_reset();

}  // namespace video
