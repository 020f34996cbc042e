// Reads the disc's soundtrack files whole into memory on a background thread as soon as the
// framefile is known, so that opening a soundtrack mid-game never stalls the emulation. Also holds
// the rule that names the soundtrack file of a video file.
//
// Contract with the reader (soundtrack_prefetch_take): a path is pending from the moment
// soundtrack_prefetch_start lists it until the worker has stored its bytes or given it up (both
// under one lock, with the waiters woken after each); a path neither pending nor cached will not
// arrive; a cached entry stays until soundtrack_prefetch_stop_and_clear.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl3.h"

// A whole file's bytes, shared by the cache and every stream that reads them.
using ogg_buf = std::shared_ptr<const std::vector<Uint8>>;

// What the soundtracks may hold in memory. A file larger than `per_file` is never read whole: it
// is played straight from the file (a damaged or hostile disc may name a file of any size, and a
// real soundtrack that large still plays). The prefetch holds at most `per_disc` for the whole
// disc; the files beyond it are read when they are opened.
struct soundtrack_memory_limits {
  Uint64 per_file = 64ull << 20;
  Uint64 per_disc = 256ull << 20;
};
// The limits in force: the defaults, which the prefetch reset puts back.
soundtrack_memory_limits& soundtrack_memory();

// The soundtrack file (relative to `folder`) of a video file: the video name without its last four
// characters, plus `suffix` when folder + that file exists, plus ".ogg". With a suffix the choice is
// remembered until the prefetch is cleared.
std::string soundtrack_file_for(const std::string& folder, const std::string& video_name, const std::string& suffix);

// The full paths to prefetch for a framefile's video names, in order, each once: names shorter than
// four characters and MP4-type files (which carry their own sound) are left out.
std::vector<std::string> soundtrack_prefetch_list(const std::string& folder,
                                                  const std::vector<std::string>& video_names,
                                                  const std::string& suffix);

// Stops and clears any earlier prefetch, marks every path pending and starts the worker on them.
void soundtrack_prefetch_start(const std::vector<std::string>& paths);
// Asks the worker to stop (it ends within one 1 MiB read), joins it, and empties the pending set,
// the cache and the name memo. Streams that hold a buffer keep their bytes.
void soundtrack_prefetch_stop_and_clear();

// The prefetched bytes of `path`, waiting while the worker still has it (giving the frame back to
// the front end meanwhile); null when the path was not prefetched, failed or was cancelled.
ogg_buf soundtrack_prefetch_take(const std::string& path);
// Whether the worker still has to deliver `path`.
bool soundtrack_prefetch_is_pending(const std::string& path);

// Load-time state: no worker, nothing pending or cached, an empty memo.
void soundtrack_prefetch_reset();
