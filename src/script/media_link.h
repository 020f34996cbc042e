// How the script engine opens the pictures, animations and fonts its scripts name. The loaders
// live in the engine start-up, above the script engine (they give the front end its frame back,
// open files through the file layer and refuse broken or oversized pictures before the media
// libraries decode them), so the start-up installs them; until it has, nothing loads.
#pragma once
#include "platform/sdl3.h"

namespace script_media {
struct loaders {
  SDL_Surface* (*image)(const char* path);
  IMG_Animation* (*animation)(const char* path);
  // Decodes the stream's picture and closes the stream.
  SDL_Surface* (*image_stream)(SDL_IOStream* stream);
  TTF_Font* (*font)(const char* path, float points);
};
void install(const loaders& installed);

SDL_Surface* load_image(const char* path);
IMG_Animation* load_animation(const char* path);
SDL_Surface* load_image_stream(SDL_IOStream* stream);
TTF_Font* open_font(const char* path, float points);
}  // namespace script_media
