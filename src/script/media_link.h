// How the script engine decodes the pictures and animations its scripts load. The engine reads the
// files itself (as the script's own reads are read); the decoders live in the engine start-up,
// above the script engine, where every picture is checked (a broken GIF, a picture larger than the
// cap) before the media library decodes it, so the start-up installs them; until it has, nothing
// decodes.
#pragma once
#include "platform/sdl3.h"

namespace script_media {
struct loaders {
  // Each decodes the stream's picture and closes the stream; a null stream gives null.
  SDL_Surface* (*image)(SDL_IOStream* stream);
  IMG_Animation* (*animation)(SDL_IOStream* stream);
};
void install(const loaders& installed);

SDL_Surface* load_image(SDL_IOStream* stream);
IMG_Animation* load_animation(SDL_IOStream* stream);
}  // namespace script_media
