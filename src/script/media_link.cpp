#include "script/media_link.h"

namespace script_media {
namespace {

void close_unread(SDL_IOStream* stream) {
  if (stream) SDL_RWclose(stream);
  SDL_SetError("no picture loader");
}
SDL_Surface* no_image(SDL_IOStream* stream) {
  close_unread(stream);
  return nullptr;
}
IMG_Animation* no_animation(SDL_IOStream* stream) {
  close_unread(stream);
  return nullptr;
}

loaders installed_loaders = {no_image, no_animation};

}  // namespace

void install(const loaders& installed) {
  installed_loaders = {installed.image ? installed.image : no_image,
                       installed.animation ? installed.animation : no_animation};
}

SDL_Surface* load_image(SDL_IOStream* stream) { return installed_loaders.image(stream); }
IMG_Animation* load_animation(SDL_IOStream* stream) { return installed_loaders.animation(stream); }

}  // namespace script_media
