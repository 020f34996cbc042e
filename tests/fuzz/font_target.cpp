// Fonts, as the media loaders open them for scripts: the input (after one byte giving the size in
// points) is the font file. An opened font measures and draws a line of text at each quality a
// script may choose (solid, shaded, blended, through the UTF-8 calls), and each line is laid over
// an overlay-format surface as fontPrint lays it, blended or not.
#include "fuzz/fuzz_support.h"
#include "script/sprite_blits.h"
#include "startup/media_loaders.h"

namespace fuzz {
namespace {

// A line of a broken font's measure may be any size; larger lines are measured but not drawn.
constexpr int64_t line_area_limit = 2048 * 256;
constexpr const char* text = "Lorvek 0123 \xC3\xA9\xE2\x82\xAC";

void draw_line(TTF_Font* font) {
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, text, &w, &h) != 0 || int64_t(w) * h > line_area_limit) return;
  const size_t length = SDL_strlen(text);
  const SDL_Color fg{255, 255, 255, 0}, bg{10, 20, 30, 255};
  SDL_Surface* lines[] = {TTF_RenderText_Solid(font, text, length, fg), TTF_RenderText_Shaded(font, text, length, fg, bg),
                          TTF_RenderText_Blended(font, text, length, fg)};
  SDL_Surface* overlay = SDL_CreateSurface(64, 32, SDL_PIXELFORMAT_ABGR8888);
  for (SDL_Surface* line : lines) {
    if (!line) continue;
    if (overlay)
      for (const SDL_BlendMode mode : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND}) {
        SDL_SetSurfaceColorKey(line, true, 0);
        SDL_SetSurfaceBlendMode(line, mode);
        blit_at(line, nullptr, overlay, 2, 2);
      }
    SDL_DestroySurface(line);
  }
  if (overlay) SDL_DestroySurface(overlay);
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
