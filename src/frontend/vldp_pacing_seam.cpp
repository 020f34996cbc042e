// Stand-in until the disc player's decoder thread lands: there is no player info, so the picture
// is always ready and the status reads as absent.
#include <cstdio>

#include "frontend/vldp_pacing.h"

bool lr_vldp_frame_ready() { return true; }

void lr_vldp_status_text(char* buffer, std::size_t size) {
  std::snprintf(buffer, size, "vldp status=%d timer=%u wait=%u frame=%u", -1, 0u, 0u, 0u);
}

void lr_vldp_picture_taken() {}
