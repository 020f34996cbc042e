// Puts the GPU renderers back to their load-time state: the engine calls it at load and after
// unload, after the video output's own reset.
#pragma once

void gpu_reset();
