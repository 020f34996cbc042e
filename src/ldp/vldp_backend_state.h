// The VLDP back end's module state: the "vldp" thread's operation table (null while no thread
// runs), the one host record handed to it, and the video name whose soundtrack was last chosen.
#pragma once
#include <string>

#include "ldp/vldp.h"

namespace vldp_backend {
vldp_player_info*& player_info();
vldp_host_info& host_info();
std::string& last_video_name();
}  // namespace vldp_backend
