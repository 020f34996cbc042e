#include "video/palette.h"

#include "ground/log.h"
#include "video/game_link.h"

namespace palette {
namespace {

constexpr unsigned max_colors = 256;

std::vector<SDL_Color> table;
bool colour_changed = false;

template <typename Fn>
void for_each_overlay(Fn fn) {
  const video::game_link* game = video::current_game_link();
  if (!game) return;
  for (int i = 0;; ++i) {
    SDL_Surface* surface = game->video_overlay(i);
    if (!surface) return;
    if (!fn(surface)) return;
  }
}

bool index_ok(unsigned index) {
  if (index < table.size()) return true;
  LOGE("palette index %u beyond the %zu colours", index, table.size());
  return false;
}

}  // namespace

bool initialize(unsigned count) {
  if (count > max_colors) {
    LOGE("Too many colors %d > 256!", int(count));
    return false;
  }
  if (count == 0) {
    LOGE("a palette needs at least one colour");
    return false;
  }
  table.assign(count, SDL_Color{0, 0, 0, 255});
  bool ok = true;
  for_each_overlay([&](SDL_Surface* surface) {
    SDL_Palette* created = SDL_CreatePalette(int(count));
    if (!created) {
      LOGE("SDL_CreatePalette failed");
      ok = false;
      return false;
    }
    SDL_SetPaletteColors(created, table.data(), 0, int(count));
    SDL_SetSurfacePalette(surface, created);  // the surface keeps its own reference
    SDL_DestroyPalette(created);
    return true;
  });
  if (!ok) {
    table.clear();
    return false;
  }
  // The surfaces got every entry opaque: the transparent entry 0 reaches them at the next finalize.
  table[0].a = 0;
  colour_changed = true;
  return true;
}

void set_color(unsigned index, SDL_Color colour) {
  if (!index_ok(index)) return;
  SDL_Color& entry = table[index];
  if (entry.r != colour.r || entry.g != colour.g || entry.b != colour.b) colour_changed = true;
  entry.r = colour.r;
  entry.g = colour.g;
  entry.b = colour.b;
}

void set_transparency(unsigned index, bool transparent) {
  if (!index_ok(index)) return;
  // A colour turning see-through (or solid) is as visible as a new colour: the next finalize
  // applies it, not the finalize after the next colour change.
  const Uint8 alpha = transparent ? 0 : 255;
  if (table[index].a != alpha) colour_changed = true;
  table[index].a = alpha;
}

void finalize() {
  if (colour_changed) {
    for_each_overlay([](SDL_Surface* surface) {
      if (surface->format->palette) SDL_SetPaletteColors(surface->format->palette, table.data(), 0, int(table.size()));
      return true;
    });
  }
  colour_changed = false;
}

void shutdown() { table.clear(); }

void reset() {
  table = {};
  colour_changed = false;
}

const std::vector<SDL_Color>& colors() { return table; }
bool changed() { return colour_changed; }

}  // namespace palette
