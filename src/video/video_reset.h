// Puts the whole video module back to its load-time state: the engine calls it at load and after
// unload. The compositor's workers are stopped separately (video::lr_stop_compose_pool).
#pragma once

namespace video {
void video_reset();
}
