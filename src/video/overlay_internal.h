// The overlay change tracking that the frame description reads.
#pragma once

namespace video {

// Overlay surface rows first..first + count - 1; none when count is 0.
struct overlay_rows {
  int first = 0, count = 0;
  bool operator==(const overlay_rows&) const = default;
};
// Every row, for writers that do not tell which rows they drew on.
constexpr overlay_rows every_overlay_row = {0, 1 << 30};

// Takes and clears the rows drawn on since the last description.
overlay_rows overlay_take_dirty();
// Drawing is always reported through the dirty mark (set by the first 32-bit blit).
bool overlay_is_tracked();
// Forgets dirty, tracked, the clean source and the recent sources.
void overlay_tracking_reset();

}  // namespace video
