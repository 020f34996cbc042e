// The OpenGL renderer beyond what the front-end glue calls (video/lr_gpu.h).
#pragma once

// Set-up succeeded and frames are drawn on the GPU.
bool lr_gl_ready();
// Forgets the renderer's state (the objects belong to the front end's context, which has been
// destroyed by the time a game is unloaded).
void gl_renderer_reset();
