/*
 * Blits one surface onto another at a point; with both missing, the error names the source.
 */
#include "video/draw_internal.h"

namespace video {

bool blit_at(SDL_Surface* src, const SDL_Rect* from, SDL_Surface* dst, int x, int y) {
  if (!src || !dst) {
    SDL_SetError("no %s surface", src ? "target" : "source");
    return false;
  }
  SDL_Rect at = {x, y, 0, 0};
  return SDL_BlitSurface(src, from, dst, &at) == 0;
}

}  // namespace video
