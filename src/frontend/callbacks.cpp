#include "frontend/callbacks.h"

lr_frontend_callbacks lr_cb;

bool lr_environment(unsigned cmd, void* data) { return lr_cb.environment && lr_cb.environment(cmd, data); }
