// The compositor with a pool of the caller's choosing (the benchmark measures one thread alone);
// video::lr_compose_cpu is this with the module's pool of two workers.
#pragma once
#include <cstdint>

#include "video/compose_kernels.h"
#include "video/compose_pool.h"
#include "video/lr_frame.h"

namespace video {
// Null when the picture is empty or its buffers cannot be had; repeat_differs tells whether a
// verified repeat came out different from the previous picture.
const uint32_t* compose_on(compose_pool& pool, const lr_frame& frame, bool& repeat_differs);
// The kernel form later compositions use, so that tests can take each form this CPU runs; null
// (also after video::lr_compose_reset) for the fastest.
void compose_use_form(const compose_kernels::kernel_form* form);
}  // namespace video
