// Fonts, as the media loaders open them for scripts: the input (after one byte giving the size in
// points) is the font file. An opened font measures and draws a line of text, and the line is
// laid over an overlay-format surface, as text reaches the overlay.
#include "fuzz/fuzz_support.h"
#include "startup/media_loaders.h"

namespace fuzz {
namespace {

// A line of a broken font's measure may be any size; larger lines are measured but not drawn.
constexpr int64_t line_area_limit = 2048 * 256;
constexpr const char* text = "Lorvek 0123 \xC3\xA9\xE2\x82\xAC";

void draw_line(TTF_Font* font) {
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, text, &w, &h) != 0 || int64_t(w) * h > line_area_limit) return;
  SDL_Surface* line = TTF_RenderUTF8_Blended(font, text, {255, 255, 255, 255});
  if (!line) return;
  SDL_Surface* overlay = SDL_CreateSurface(64, 32, SDL_PIXELFORMAT_ABGR8888);
  if (overlay) {
    SDL_Rect at = {2, 2, 0, 0};
    SDL_BlitSurface(line, nullptr, overlay, &at);
    SDL_DestroySurface(overlay);
  }
  SDL_DestroySurface(line);
}

}  // namespace

int font(const uint8_t* data, size_t size) {
  cap_media_allocations();
  static const bool ready = TTF_WasInit() != 0 || TTF_Init() == 0;
  if (!ready) __builtin_trap();
  reader in(data, size);
  // Sizes up to 32 points keep a line's pictures small.
  const float points = float(in.byte() % 64) / 2.0f;
  const std::string path = write_file("font.ttf", in.rest(), in.left());
  if (TTF_Font* font = open_font_file(path.c_str(), points)) {
    draw_line(font);
    TTF_CloseFont(font);
  }
  drop_log_lines();
  return 0;
}

}  // namespace fuzz
