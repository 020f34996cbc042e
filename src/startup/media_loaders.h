// The loaders through which video, sound and the script engine open pictures, animations, sounds,
// fonts and whole files by name. Each first gives the front end its frame back when the frame's
// time is spent (start-up loads many files), then opens the file once through the file layer (a
// regular file only) and hands the media library the open stream. Failures leave the media
// library's error text ("Could not open <path>").
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sdl3.h"

// The frame hand-back each load begins with: the engine installs its delay (called with 0 ms) when
// it starts; without one, loads do not yield.
using load_yield_fn = void (*)(uint32_t ms);
void media_loaders_set_yield(load_yield_fn yield);

// The absolute path's text (kept in `absolute`), or null when the path is null or names no regular
// file that opens.
const char* resolve_load_path(const char* path, std::string& absolute);

// Null on failure, with the warning "Image <path>: <error>". A GIF whose blocks or LZW data are
// broken is refused before the picture library reads it (see gif_check.h), and so is a picture
// larger than the cap (see picture_size_check.h).
SDL_Surface* load_image_file(const char* path);
// The same checks for a picture already in a stream (a script's bytes); the stream is closed.
// Null on failure, with the library's error text and no warning.
SDL_Surface* load_image_stream(SDL_IOStream* stream);
// Null on failure; only a refused picture gives the warning "Image <path>: <why>".
IMG_Animation* load_animation_file(const char* path);
// Reading modes are resolved like the other loaders; writing modes open the absolute path as is.
SDL_IOStream* open_io_file(const char* path, const char* mode);
SDL_Surface* load_bmp_file(const char* path);
void* load_whole_file(const char* path, size_t* size);
SDL_Surface* load_png_file(const char* path);
bool load_wav_file(const char* path, SDL_AudioSpec* spec, Uint8** buffer, Uint32* length);
// Null on failure, with the warning "Font <path>, <points> points: <error>". The font library
// takes whole point sizes, so the size is rounded.
TTF_Font* open_font_file(const char* path, float points);
