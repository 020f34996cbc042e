// A surface locked for direct pixel access while the object lives, when SDL needs it locked (an
// RLE-coded surface is decoded for the time of the lock).
#pragma once
#include "platform/sdl3.h"

class surface_lock {
 public:
  explicit surface_lock(SDL_Surface* surface) : surface_(surface && SDL_MUSTLOCK(surface) ? surface : nullptr) {
    if (surface_ && SDL_LockSurface(surface_) != 0) surface_ = nullptr;
  }
  ~surface_lock() {
    if (surface_) SDL_UnlockSurface(surface_);
  }
  surface_lock(const surface_lock&) = delete;
  surface_lock& operator=(const surface_lock&) = delete;

 private:
  SDL_Surface* surface_;
};
