// SDL is used as a utility library only (surfaces, palettes, streams, mutexes); no subsystem is
// started. Debian ships SDL2, so this one header gives the SDL3 spellings the code uses on top of
// SDL2, SDL2_image and SDL2_ttf. Add a spelling here when a module needs one; nowhere else.
#pragma once
#define SDL_MAIN_HANDLED 1
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

inline SDL_Surface* SDL_CreateSurface(int width, int height, Uint32 format) {
  return SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format);
}
inline void SDL_DestroySurface(SDL_Surface* surface) { SDL_FreeSurface(surface); }
inline void SDL_DestroyCursor(SDL_Cursor* cursor) { SDL_FreeCursor(cursor); }
inline int SDL_ShowCursor() { return SDL_ShowCursor(SDL_ENABLE); }
constexpr SDL_SystemCursor SDL_SYSTEM_CURSOR_POINTER = SDL_SYSTEM_CURSOR_HAND;
inline SDL_Palette* SDL_CreatePalette(int ncolors) { return SDL_AllocPalette(ncolors); }
inline void SDL_DestroyPalette(SDL_Palette* palette) { SDL_FreePalette(palette); }

using SDL_Mutex = SDL_mutex;

// Scaled copy without blending; source and destination share one 32-bit pixel format.
constexpr SDL_ScaleMode SDL_SCALEMODE_NEAREST = SDL_ScaleModeNearest;
constexpr SDL_ScaleMode SDL_SCALEMODE_LINEAR = SDL_ScaleModeLinear;
inline bool SDL_StretchSurface(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, const SDL_Rect* dstrect,
                               SDL_ScaleMode mode) {
  return (mode == SDL_SCALEMODE_NEAREST ? SDL_SoftStretch(src, srcrect, dst, dstrect)
                                        : SDL_SoftStretchLinear(src, srcrect, dst, dstrect)) == 0;
}
// A scaled blit under the source's blend mode and colour key; SDL2 scales by nearest pixels only.
inline bool SDL_BlitSurfaceScaled(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, const SDL_Rect* dstrect,
                                  SDL_ScaleMode /*nearest*/) {
  SDL_Rect to = dstrect ? *dstrect : SDL_Rect{0, 0, dst ? dst->w : 0, dst ? dst->h : 0};
  return SDL_UpperBlitScaled(src, srcrect, dst, &to) == 0;
}
inline Uint32 SDL_MapSurfaceRGBA(SDL_Surface* surface, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  return SDL_MapRGBA(surface->format, r, g, b, a);
}
inline bool SDL_SetSurfaceColorKey(SDL_Surface* surface, bool enabled, Uint32 key) {
  return SDL_SetColorKey(surface, enabled ? SDL_TRUE : SDL_FALSE, key) == 0;
}
inline bool SDL_GetSurfaceColorKey(SDL_Surface* surface, Uint32* key) { return SDL_GetColorKey(surface, key) == 0; }
inline SDL_RWops* SDL_IOFromConstMem(const void* mem, size_t size) {
  if (size > size_t(SDL_MAX_SINT32)) {
    SDL_SetError("Memory block too large");
    return nullptr;
  }
  return SDL_RWFromConstMem(mem, int(size));
}
inline SDL_Surface* IMG_Load_IO(SDL_RWops* stream, bool closeio) { return IMG_Load_RW(stream, closeio ? 1 : 0); }
inline IMG_Animation* IMG_LoadAnimation_IO(SDL_RWops* stream, bool closeio) {
  return IMG_LoadAnimation_RW(stream, closeio ? 1 : 0);
}

// Text rendering as SDL3_ttf spells it: UTF-8 text of `length` bytes. SDL2_ttf's TTF_RenderText_*
// calls read Latin-1, so these go to its UTF-8 calls, which stop at the first zero byte.
namespace sdl3_detail {
template <typename Render>
SDL_Surface* render_utf8(const char* text, size_t length, Render render) {
  if (!text) text = "";
  if (SDL_strlen(text) <= length) return render(text);
  return render(std::string(text, length).c_str());
}
}  // namespace sdl3_detail
inline SDL_Surface* TTF_RenderText_Solid(TTF_Font* font, const char* text, size_t length, SDL_Color fg) {
  return sdl3_detail::render_utf8(text, length, [&](const char* t) { return TTF_RenderUTF8_Solid(font, t, fg); });
}
inline SDL_Surface* TTF_RenderText_Shaded(TTF_Font* font, const char* text, size_t length, SDL_Color fg, SDL_Color bg) {
  return sdl3_detail::render_utf8(text, length, [&](const char* t) { return TTF_RenderUTF8_Shaded(font, t, fg, bg); });
}
inline SDL_Surface* TTF_RenderText_Blended(TTF_Font* font, const char* text, size_t length, SDL_Color fg) {
  return sdl3_detail::render_utf8(text, length, [&](const char* t) { return TTF_RenderUTF8_Blended(font, t, fg); });
}


constexpr SDL_AudioFormat SDL_AUDIO_S16LE = AUDIO_S16LSB;
// Converts a whole buffer at once through SDL2's converter (its audio stream would hold back part
// of the output). The result is allocated with SDL_malloc and freed with SDL_free.
inline bool SDL_ConvertAudioSamples(const SDL_AudioSpec* src_spec, const Uint8* src_data, int src_len,
                                    const SDL_AudioSpec* dst_spec, Uint8** dst_data, int* dst_len) {
  if (dst_data) *dst_data = nullptr;
  if (dst_len) *dst_len = 0;
  if (!src_spec || !dst_spec || !dst_data || !dst_len || src_len < 0 || (!src_data && src_len > 0)) {
    SDL_SetError("Parameter is invalid");
    return false;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, src_spec->format, src_spec->channels, src_spec->freq, dst_spec->format,
                        dst_spec->channels, dst_spec->freq) < 0)
    return false;
  const size_t capacity = size_t(src_len) * size_t(cvt.len_mult > 1 ? cvt.len_mult : 1);
  if (capacity > size_t(SDL_MAX_SINT32)) {
    SDL_SetError("Audio buffer too large");
    return false;
  }
  cvt.buf = static_cast<Uint8*>(SDL_malloc(capacity > 0 ? capacity : 1));
  if (!cvt.buf) {
    SDL_OutOfMemory();
    return false;
  }
  if (src_len > 0) SDL_memcpy(cvt.buf, src_data, size_t(src_len));
  cvt.len = src_len;
  if (!cvt.needed) {
    cvt.len_cvt = src_len;
  } else if (SDL_ConvertAudio(&cvt) < 0) {
    SDL_free(cvt.buf);
    return false;
  }
  *dst_data = cvt.buf;
  *dst_len = cvt.len_cvt;
  return true;
}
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
inline bool SDL_RumbleGamepad(SDL_Gamepad* gamepad, Uint16 low, Uint16 high, Uint32 ms) {
  return SDL_GameControllerRumble(gamepad, low, high, ms) == 0;
}
using SDL_GamepadButton = SDL_GameControllerButton;
inline bool SDL_GetGamepadButton(SDL_Gamepad* gamepad, SDL_GamepadButton button) {
  return SDL_GameControllerGetButton(gamepad, button) != 0;
}
// The scancode of a key code in SDL's default keymap, as SDL3 gives it without a keyboard: SDL2's
// own lookup reads the keymap that only its video subsystem loads, and finds nothing here. The
// modifier state is not asked for.
inline SDL_Scancode SDL_GetScancodeFromKey(SDL_Keycode key, SDL_Keymod* modstate) {
  if (modstate) *modstate = KMOD_NONE;
  if (key & SDLK_SCANCODE_MASK) {
    const SDL_Keycode scancode = key & ~SDLK_SCANCODE_MASK;
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? SDL_Scancode(scancode) : SDL_SCANCODE_UNKNOWN;
  }
  if (key >= 'a' && key <= 'z') return SDL_Scancode(SDL_SCANCODE_A + (key - 'a'));
  if (key >= '1' && key <= '9') return SDL_Scancode(SDL_SCANCODE_1 + (key - '1'));
  constexpr struct {
    SDL_Keycode key;
    SDL_Scancode scancode;
  } others[] = {{'0', SDL_SCANCODE_0},          {'\r', SDL_SCANCODE_RETURN},     {27, SDL_SCANCODE_ESCAPE},
                {'\b', SDL_SCANCODE_BACKSPACE}, {'\t', SDL_SCANCODE_TAB},        {' ', SDL_SCANCODE_SPACE},
                {'-', SDL_SCANCODE_MINUS},      {'=', SDL_SCANCODE_EQUALS},      {'[', SDL_SCANCODE_LEFTBRACKET},
                {']', SDL_SCANCODE_RIGHTBRACKET}, {'\\', SDL_SCANCODE_BACKSLASH}, {';', SDL_SCANCODE_SEMICOLON},
                {'\'', SDL_SCANCODE_APOSTROPHE}, {'`', SDL_SCANCODE_GRAVE},       {',', SDL_SCANCODE_COMMA},
                {'.', SDL_SCANCODE_PERIOD},     {'/', SDL_SCANCODE_SLASH},       {127, SDL_SCANCODE_DELETE}};
  for (const auto& entry : others)
    if (entry.key == key) return entry.scancode;
  return SDL_SCANCODE_UNKNOWN;
}
// SDL3 names the letter keys in capitals.
constexpr SDL_Keycode SDLK_B = SDLK_b;
constexpr SDL_Keycode SDLK_M = SDLK_m;
