// The loaders through which video and sound open pictures, sounds and whole files by name, and
// through which the script engine decodes the pictures and animations it has read itself. Each
// loader by name first gives the front end its frame back when the frame's time is spent (start-up
// loads many files), then opens the file once through the file layer (a regular file only) and
// hands the media library the open stream. Failures leave the media library's error text ("Could
// not open <path>").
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
// The same checks for a picture already in a stream (a script's file or bytes, read by the script
// engine); the stream is closed. Null on failure (also for a null stream), with the library's error
// text and no warning.
SDL_Surface* load_image_stream(SDL_IOStream* stream);
// The same for the frames of an animation (a GIF's, or a still picture's one frame).
IMG_Animation* load_animation_stream(SDL_IOStream* stream);
// Reading modes are resolved like the other loaders; writing modes open the absolute path as is.
SDL_IOStream* open_io_file(const char* path, const char* mode);
SDL_Surface* load_bmp_file(const char* path);
void* load_whole_file(const char* path, size_t* size);
SDL_Surface* load_png_file(const char* path);
bool load_wav_file(const char* path, SDL_AudioSpec* spec, Uint8** buffer, Uint32* length);
