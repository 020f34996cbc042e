// What a script's overlay costs per frame: the hand-over of a 640 x 480 script overlay into the
// game's overlay (mode 1, the default) when nothing changed and when every pixel changed, and the
// rebuild of a 128 x 128 sprite turned (smooth and not) and zoomed. Printed beside references
// measured in the same run: SDL's plain copy of the same 640 x 480 surface, and SDL's own scaled
// copies (nearest and linear) onto a destination of the same size as the turned sprite.
#include <chrono>
#include <cstdio>
#include <functional>

#include "one_core.h"
#include "platform/sdl3.h"
#include "script/qvx_tables.h"
#include "script/rotozoom.h"

namespace {

double microseconds_per_call(int calls, const std::function<void(int)>& call) {
  call(0);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) call(i);
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / calls;
}

void fill_pattern(SDL_Surface* s, Uint32 seed) {
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) row[x] = 0xFF000000u | ((Uint32(x) * 7 + Uint32(y) * 13 + seed) & 0xFFFFFF);
  }
}

}  // namespace

int main() {
  if (!pin_to_one_core()) return 1;
  qvx_host_table host{};
  host.version = qvx_table_version;
  // The screen the overlay's drawing offsets are measured against.
  host.get_video_width = [] { return Uint16(640); };
  host.get_video_height = [] { return Uint16(480); };
  qvx_engine_table* engine = qvx_connect(&host);
  engine->overlay_mode_32bit(engine);
  engine->set_surface(engine, 640, 480);
  SDL_Surface* game = SDL_CreateSurface(640, 480, SDL_PIXELFORMAT_ABGR8888);
  SDL_Surface* copy = SDL_CreateSurface(640, 480, SDL_PIXELFORMAT_ABGR8888);
  SDL_SetSurfaceBlendMode(copy, SDL_BLENDMODE_NONE);
  fill_pattern(copy, 0);
  // Nothing drawn: the script overlay stays transparent; "every pixel new" repaints the game's
  // overlay with a pattern before each hand-over, so that every pixel differs.
  const double still = microseconds_per_call(2000, [&](int) { engine->blit_overlay(engine, game); });
  const double plain_copy = microseconds_per_call(2000, [&](int) { SDL_BlitSurface(copy, nullptr, game, nullptr); });
  const double changing = microseconds_per_call(500, [&](int i) {
    fill_pattern(copy, Uint32(i));
    SDL_BlitSurface(copy, nullptr, game, nullptr);
    engine->blit_overlay(engine, game);
  });
  const double fill_only = microseconds_per_call(500, [&](int i) {
    fill_pattern(copy, Uint32(i));
    SDL_BlitSurface(copy, nullptr, game, nullptr);
  });
  std::printf("hand-over, 640x480, mode 1, nothing new: %8.1f us/frame (SDL plain copy of the surface: %8.1f us)\n",
              still, plain_copy);
  std::printf("hand-over, 640x480, mode 1, every pixel new: %8.1f us/frame (of which the test's own repaint: %8.1f us)\n",
              changing - fill_only, fill_only);

  SDL_Surface* sprite = SDL_CreateSurface(128, 128, SDL_PIXELFORMAT_ABGR8888);
  fill_pattern(sprite, 5);
  SDL_Surface* sample = rotozoomSurfaceXY(sprite, 30, 1, 1, 1);
  SDL_Surface* stretched = SDL_CreateSurface(sample->w, sample->h, SDL_PIXELFORMAT_ABGR8888);
  SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_NONE);
  // Turns vary a little from call to call, as a script's turning sprite does.
  const auto turn = [&](double angle, double zoom, int smooth, int vary) {
    return microseconds_per_call(2000, [&](int i) {
      SDL_DestroySurface(rotozoomSurfaceXY(sprite, angle + i % vary, zoom, zoom, smooth));
    });
  };
  const double smooth_turn = turn(30, 1, 1, 7), nearest_turn = turn(30, 1, 0, 7), zoom = turn(0.0005, 1.5, 1, 1);
  const double nearest_ref = microseconds_per_call(2000, [&](int) {
    SDL_StretchSurface(sprite, nullptr, stretched, nullptr, SDL_SCALEMODE_NEAREST);
  });
  const double linear_ref = microseconds_per_call(2000, [&](int) {
    SDL_StretchSurface(sprite, nullptr, stretched, nullptr, SDL_SCALEMODE_LINEAR);
  });
  std::printf("sprite rebuild 128x128 -> %dx%d, turned smooth:  %8.1f us (SDL linear stretch to that size: %8.1f us)\n",
              sample->w, sample->h, smooth_turn, linear_ref);
  std::printf("sprite rebuild 128x128 -> %dx%d, turned nearest: %8.1f us (SDL nearest stretch to that size: %8.1f us)\n",
              sample->w, sample->h, nearest_turn, nearest_ref);
  std::printf("sprite rebuild 128x128 -> 192x192, zoomed smooth: %8.1f us\n", zoom);
  SDL_DestroySurface(sample);
  SDL_DestroySurface(stretched);
  SDL_DestroySurface(sprite);
  SDL_DestroySurface(copy);
  SDL_DestroySurface(game);
  engine->shutdown(engine);
  qvx_release(engine);
  return 0;
}
