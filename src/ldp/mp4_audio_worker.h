// The thread that decodes an MP4 disc file's audio into the one-second soundtrack ring (see
// mp4_audio_ring.h), ahead of the disc-soundtrack channel that drains it. It decodes a block only
// when the ring has room for it, places each block by its own time stamp (mp4_audio_placement.h),
// takes the seeks the player posts (the ring's generation cuts off whatever it decoded for an older
// position), drops as many fresh frames as the channel was given silence for, and after the end of
// the track waits for a seek or the stop request.
#pragma once
#include <string>

#include "ldp/mp4_backend.h"

namespace mp4 {

// The ring's worker: the file's audio through the FFmpeg back end.
void audio_worker(std::string path);
// The same through the back end `make` gives.
void run_audio_worker(backend_factory make, const std::string& path);

}  // namespace mp4
