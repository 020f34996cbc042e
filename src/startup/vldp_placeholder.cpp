/*
 * Writes both settings into the shared options, where later calls replace earlier values.
 */
#include "startup/vldp_placeholder.h"

#include "startup/options_state.h"

void vldp_placeholder::set_framefile(const char* path) { lr_options().framefile = path; }
void vldp_placeholder::set_altaudio(const char* suffix) { lr_options().altaudio = suffix; }
