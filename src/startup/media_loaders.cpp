#include "startup/media_loaders.h"

#include <cstdio>
#include <filesystem>

#include "sound/wav_file.h"
#include "startup/gif_check.h"
#include "startup/picture_size_check.h"
#include "ground/log.h"
#include "ground/wrk_file.h"

namespace {

load_yield_fn load_yield = nullptr;

const char* shown(const char* path) { return path ? path : "(null)"; }

// Relative paths are taken against the current folder, which content loading may have changed.
std::string absolute_path(const char* path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? std::string(path) : absolute.string();
}

}  // namespace

void media_loaders_set_yield(load_yield_fn yield) { load_yield = yield; }

const char* resolve_load_path(const char* path, std::string& absolute) {
  if (load_yield) load_yield(0);
  if (!path || !wrk_file_exists(path)) {
    SDL_SetError("Could not open %s", shown(path));
    return nullptr;
  }
  absolute = absolute_path(path);
  return absolute.c_str();
}

namespace {

// The file as a stream the media library reads, opened once through the file layer (which never
// blocks on a FIFO and takes only regular files); the library closes it. Null on failure, with the
// library's error text set.
SDL_IOStream* open_stream(const char* path, const char* mode) {
  FILE* file = wrk_fopen(path, mode);
  SDL_IOStream* stream = file ? SDL_RWFromFP(file, SDL_TRUE) : nullptr;
  if (!stream) {
    if (file) std::fclose(file);
    SDL_SetError("Could not open %s", shown(path));
  }
  return stream;
}

SDL_IOStream* open_load_stream(const char* path) {
  std::string absolute;
  return resolve_load_path(path, absolute) ? open_stream(absolute.c_str(), "rb") : nullptr;
}

// The picture library's GIF reader writes through bad pointers on broken LZW data, so a GIF is
// read whole and checked first (see gif_check.h). False, with the stream closed and the reason as
// the library's error text, when the check refuses it; otherwise the stream is back at its start.
bool gif_passes(SDL_IOStream* stream) {
  uint8_t signature[6];
  const bool gif = SDL_RWread(stream, signature, 1, sizeof signature) == sizeof signature &&
                   is_gif(signature, sizeof signature);
  const char* fault = nullptr;
  if (SDL_RWseek(stream, 0, RW_SEEK_SET) != 0) {
    fault = "the file cannot be read again";
  } else if (gif) {
    size_t size = 0;
    void* bytes = SDL_LoadFile_RW(stream, &size, SDL_FALSE);
    fault = bytes ? gif_fault(static_cast<const uint8_t*>(bytes), size) : "the file cannot be read";
    SDL_free(bytes);
    if (!fault && SDL_RWseek(stream, 0, RW_SEEK_SET) != 0) fault = "the file cannot be read again";
  }
  if (!fault) return true;
  SDL_SetError("%s", fault);
  SDL_RWclose(stream);
  return false;
}

// A picture the library may decode: a GIF that passes its check (which measures it too), or a
// picture whose header declares no more pixels than the cap. False, with the stream closed and the
// reason as the library's error text, when it is refused.
bool picture_passes(SDL_IOStream* stream) {
  if (!gif_passes(stream)) return false;
  const char* fault = picture_size_fault(stream);
  if (!fault) return true;
  SDL_SetError("%s", fault);
  SDL_RWclose(stream);
  return false;
}

// Kinds whose header is not read are measured once decoded.
SDL_Surface* within_cap(SDL_Surface* picture) {
  const char* fault = picture ? decoded_size_fault(picture) : nullptr;
  if (!fault) return picture;
  SDL_FreeSurface(picture);
  SDL_SetError("%s", fault);
  return nullptr;
}

IMG_Animation* within_cap(IMG_Animation* animation) {
  if (!animation) return nullptr;
  int64_t pixels = 0;
  for (int i = 0; i < animation->count; ++i) pixels += int64_t(animation->frames[i]->w) * animation->frames[i]->h;
  if (pixels <= animation_max_pixels) return animation;
  IMG_FreeAnimation(animation);
  SDL_SetError("the animation's frames together are larger than 4 pictures of 4096x4096 pixels");
  return nullptr;
}

SDL_Surface* decode_picture(SDL_IOStream* stream) {
  return stream && picture_passes(stream) ? within_cap(IMG_Load_RW(stream, 1)) : nullptr;
}

void warn_image(const char* path) { lr_log(LR_LOG_WARN, "Image %s: %s", shown(path), SDL_GetError()); }

}  // namespace

SDL_Surface* load_image_file(const char* path) {
  SDL_Surface* surface = decode_picture(open_load_stream(path));
  if (!surface) warn_image(path);
  return surface;
}

SDL_Surface* load_image_stream(SDL_IOStream* stream) { return decode_picture(stream); }

IMG_Animation* load_animation_stream(SDL_IOStream* stream) {
  return stream && picture_passes(stream) ? within_cap(IMG_LoadAnimation_RW(stream, 1)) : nullptr;
}

SDL_IOStream* open_io_file(const char* path, const char* mode) {
  if (!mode || mode[0] == 'r') {
    std::string absolute;
    return resolve_load_path(path, absolute) ? open_stream(absolute.c_str(), mode ? mode : "rb") : nullptr;
  }
  if (!path) {
    SDL_SetError("No file name");
    return nullptr;
  }
  return open_stream(absolute_path(path).c_str(), mode);
}

SDL_Surface* load_bmp_file(const char* path) {
  SDL_IOStream* stream = open_load_stream(path);
  return stream ? SDL_LoadBMP_RW(stream, 1) : nullptr;
}

void* load_whole_file(const char* path, size_t* size) {
  SDL_IOStream* stream = open_load_stream(path);
  return stream ? SDL_LoadFile_RW(stream, size, 1) : nullptr;
}

SDL_Surface* load_png_file(const char* path) {
  SDL_IOStream* stream = open_load_stream(path);
  if (!stream || !picture_passes(stream)) return nullptr;
  SDL_Surface* surface = within_cap(IMG_LoadPNG_RW(stream));
  SDL_RWclose(stream);
  return surface;
}

bool load_wav_file(const char* path, SDL_AudioSpec* spec, Uint8** buffer, Uint32* length) {
  std::string absolute;
  return resolve_load_path(path, absolute) && sound::load_wav(absolute, *spec, buffer, length);
}
