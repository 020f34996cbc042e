// The description's change tracking, which the compositor's reset clears.
#pragma once

namespace video {
void frame_description_reset();
}
