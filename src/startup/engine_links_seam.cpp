// Stand-ins until the video output provides its bitmaps: nothing to load, nothing to free.
#include "startup/engine_links.h"

namespace video {
bool load_bmps() { return true; }
void free_bmps() {}
}  // namespace video
