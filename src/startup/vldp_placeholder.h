// The player the "vldp" word makes until the MPEG-2 back end lands: the generic player marked as
// the vldp player, so the options that belong to it are accepted. The framefile and the alternate
// soundtrack it is given wait in the options-state module for the back end.
#pragma once
#include "ldp/ldp.h"

class vldp_placeholder : public ldp {
 public:
  vldp_placeholder() { player_is_vldp = true; }
  void set_framefile(const char* path);
  void set_altaudio(const char* suffix);
};
