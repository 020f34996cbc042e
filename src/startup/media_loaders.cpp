#include "startup/media_loaders.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "startup/ground/log.h"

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
  if (!path) {
    SDL_SetError("Could not open %s", "(null)");
    return nullptr;
  }
  FILE* file = fopen(path, "rb");
  if (!file) {
    SDL_SetError("Could not open %s", path);
    return nullptr;
  }
  fclose(file);
  absolute = absolute_path(path);
  return absolute.c_str();
}

SDL_Surface* load_image_file(const char* path) {
  std::string absolute;
  SDL_Surface* surface = resolve_load_path(path, absolute) ? IMG_Load(absolute.c_str()) : nullptr;
  if (!surface) lr_log(LR_LOG_WARN, "Image %s: %s", shown(path), SDL_GetError());
  return surface;
}

IMG_Animation* load_animation_file(const char* path) {
  std::string absolute;
  return resolve_load_path(path, absolute) ? IMG_LoadAnimation(absolute.c_str()) : nullptr;
}

SDL_IOStream* open_io_file(const char* path, const char* mode) {
  std::string absolute;
  if (!mode || mode[0] == 'r') return resolve_load_path(path, absolute) ? SDL_IOFromFile(absolute.c_str(), mode ? mode : "rb") : nullptr;
  if (!path) {
    SDL_SetError("No file name");
    return nullptr;
  }
  return SDL_IOFromFile(absolute_path(path).c_str(), mode);
}

SDL_Surface* load_bmp_file(const char* path) {
  std::string absolute;
  return resolve_load_path(path, absolute) ? SDL_LoadBMP(absolute.c_str()) : nullptr;
}

void* load_whole_file(const char* path, size_t* size) {
  std::string absolute;
  return resolve_load_path(path, absolute) ? SDL_LoadFile(absolute.c_str(), size) : nullptr;
}

SDL_Surface* load_png_file(const char* path) {
  std::string absolute;
  return resolve_load_path(path, absolute) ? SDL_LoadPNG(absolute.c_str()) : nullptr;
}

bool load_wav_file(const char* path, SDL_AudioSpec* spec, Uint8** buffer, Uint32* length) {
  std::string absolute;
  return resolve_load_path(path, absolute) && SDL_LoadWAV(absolute.c_str(), spec, buffer, length);
}

TTF_Font* open_font_file(const char* path, float points) {
  std::string absolute;
  TTF_Font* font = resolve_load_path(path, absolute) ? TTF_OpenFont(absolute.c_str(), int(std::lround(points))) : nullptr;
  if (!font) lr_log(LR_LOG_WARN, "Font %s, %.1f points: %s", shown(path), double(points), SDL_GetError());
  return font;
}
