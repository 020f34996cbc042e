// The Vulkan renderer beyond what the front-end glue calls (video/lr_gpu.h).
#pragma once

// Set-up succeeded and frames are made on the GPU.
bool lr_vk_ready();
// Forgets the renderer's state (its objects were destroyed with the front end's context, which
// happens before a game is unloaded).
void vk_renderer_reset();
