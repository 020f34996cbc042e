// The YUV buffers as the frame description sees them: the recursive lock and the front buffer.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/sdl3.h"

namespace video {

struct yuv_buffer {
  uint8_t* y = nullptr;
  uint8_t* u = nullptr;
  uint8_t* v = nullptr;
  int32_t width = 0, height = 0;
  int32_t y_bytes = 0, u_bytes = 0, v_bytes = 0;
  int32_t y_pitch = 0, u_pitch = 0, v_pitch = 0;
  SDL_Mutex* mutex = nullptr;
  std::vector<uint8_t> storage;  // the three planes, one after the other
  // Set while the planes are a picture the decoder lent (y, u, v and the pitches are then its);
  // the buffer's hold on it, let go when the buffer takes another picture.
  std::atomic<int>* lent_holds = nullptr;
};

// Guards both buffer pointers and every read or write of the buffers. Lock order: this first, then
// the buffers' own mutexes (both at once only when swapping, lower address first).
std::recursive_mutex& yuv_mutex();
// Call with yuv_mutex held.
yuv_buffer* yuv_front_buffer();
bool yuv_new_frame_pending();
void yuv_clear_new_frame();

}  // namespace video
