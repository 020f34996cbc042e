// SDL is used as a utility library only (surfaces, palettes, streams, mutexes); no subsystem is
// started. Debian ships SDL2, so this one header gives the SDL3 spellings the code uses on top of
// SDL2, SDL2_image and SDL2_ttf. Add a spelling here when a module needs one; nowhere else.
#pragma once
#define SDL_MAIN_HANDLED 1
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

inline SDL_Surface* SDL_CreateSurface(int width, int height, Uint32 format) {
  return SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format);
}
inline void SDL_DestroySurface(SDL_Surface* surface) { SDL_FreeSurface(surface); }
inline SDL_Palette* SDL_CreatePalette(int ncolors) { return SDL_AllocPalette(ncolors); }
inline void SDL_DestroyPalette(SDL_Palette* palette) { SDL_FreePalette(palette); }

using SDL_Mutex = SDL_mutex;
using SDL_IOStream = SDL_RWops;

// SDL2 keeps only the application's name (as a hint); version and identifier have no home there.
inline bool SDL_SetAppMetadata(const char* name, const char* /*version*/, const char* /*identifier*/) {
  return SDL_SetHint(SDL_HINT_APP_NAME, name) == SDL_TRUE;
}
