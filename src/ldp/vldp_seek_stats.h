// How long searches and skips take: wall time until the target picture is decoded and prepared,
// and player-clock time until it is shown. The "vldp" thread records; the front-end thread resets
// and reads (the sample count and the state are atomic).
#pragma once
#include <cstdint>

namespace vldp_seek_stats {
void search_started(uint32_t timer_ms);
void picture_prepared();
void picture_shown(uint32_t timer_ms);
}  // namespace vldp_seek_stats
