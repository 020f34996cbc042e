// GPU frames checked against the CPU compositor ("LORVEK_LR_VERIFY_GPU"): each renderer keeps one
// record from its context request to the unload report.
#pragma once
#include <cstdint>

#include "video/lr_frame.h"
#include "gpu/lr_gpu.h"

struct lr_gpu_verification {
  bool enabled = false;
  uint64_t compared = 0;
  uint64_t differed = 0;
};

namespace gpu_verification {

// At a context request: on when the variable exists, whatever its value; both counts start at 0.
void start(lr_gpu_verification& record);

// Composes the frame on the CPU and compares it with the GPU's read-back picture (bytes R, G, B, A
// per pixel, width x 4 bytes per row; the last image row first when bottom_up). The first 20
// differing frames are logged with the number of differing pixels and the first of them.
void compare(lr_gpu_verification& record, const char* renderer, gpu_log_fn log, const lr_frame& frame,
             const uint8_t* rgba, bool bottom_up);

// At unload: how many compared frames differed (error level when any did); nothing when
// verification was off or no frame was compared.
void report(const lr_gpu_verification& record, const char* renderer, gpu_log_fn log);

}  // namespace gpu_verification
