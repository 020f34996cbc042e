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

constexpr SDL_AudioFormat SDL_AUDIO_S16LE = AUDIO_S16LSB;
using SDL_IOStream = SDL_RWops;

// Files are opened by the engine's file layer (regular files only, never a blocking open) and
// handed over as streams; the path-opening loaders are not spelled here, and SDL2's own
// SDL_LoadWAV macro is withdrawn so that no WAV is read without the chunk-size check.
#undef SDL_LoadWAV
// SDL2 keeps only the application's name (as a hint); version and identifier have no home there.
inline bool SDL_SetAppMetadata(const char* name, const char* /*version*/, const char* /*identifier*/) {
  return SDL_SetHint(SDL_HINT_APP_NAME, name) == SDL_TRUE;
}

using SDL_Gamepad = SDL_GameController;
inline SDL_Gamepad* SDL_OpenGamepad(SDL_JoystickID id) { return SDL_GameControllerOpen(id); }
inline void SDL_CloseGamepad(SDL_Gamepad* gamepad) { SDL_GameControllerClose(gamepad); }
inline const char* SDL_GetGamepadName(SDL_Gamepad* gamepad) { return SDL_GameControllerName(gamepad); }
inline bool SDL_IsGamepad(SDL_JoystickID id) { return SDL_IsGameController(id) == SDL_TRUE; }
// Nanoseconds of the high-resolution counter.
inline Uint64 SDL_GetTicksNS() {
  const Uint64 count = SDL_GetPerformanceCounter(), hz = SDL_GetPerformanceFrequency();
  return count / hz * 1000000000u + count % hz * 1000000000u / hz;
}
inline bool SDL_RumbleGamepad(SDL_Gamepad* gamepad, Uint16 low, Uint16 high, Uint32 ms) {
  return SDL_GameControllerRumble(gamepad, low, high, ms) == 0;
}
