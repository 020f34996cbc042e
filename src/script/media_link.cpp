/*
 * Sends each picture, animation and font request through one table of function pointers. The table
 * starts out filled with fallbacks that set an SDL error and return null, and install replaces it
 * as a whole.
 */
#include "script/media_link.h"

namespace script_media {
namespace {

SDL_Surface* no_image(const char*) {
  SDL_SetError("no picture loader");
  return nullptr;
}
IMG_Animation* no_animation(const char*) {
  SDL_SetError("no picture loader");
  return nullptr;
}
// Closes the stream though nothing is decoded, because the caller has handed it over.
SDL_Surface* no_image_stream(SDL_IOStream* stream) {
  if (stream) SDL_RWclose(stream);
  SDL_SetError("no picture loader");
  return nullptr;
}
TTF_Font* no_font(const char*, float) {
  SDL_SetError("no font loader");
  return nullptr;
}

loaders installed_loaders = {no_image, no_animation, no_image_stream, no_font};

}  // namespace

// A null member gets its fallback, not the loader from an earlier install, so the calls below
// never go through a null pointer.
void install(const loaders& installed) {
  installed_loaders = {installed.image ? installed.image : no_image,
                       installed.animation ? installed.animation : no_animation,
                       installed.image_stream ? installed.image_stream : no_image_stream,
                       installed.font ? installed.font : no_font};
}

SDL_Surface* load_image(const char* path) { return installed_loaders.image(path); }
IMG_Animation* load_animation(const char* path) { return installed_loaders.animation(path); }
SDL_Surface* load_image_stream(SDL_IOStream* stream) { return installed_loaders.image_stream(stream); }
TTF_Font* open_font(const char* path, float points) { return installed_loaders.font(path, points); }

}  // namespace script_media
