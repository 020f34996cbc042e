// Composes 640x480 and 1920x1080 disc pictures with a half-transparent 320x240 overlay, with one
// thread and with the compositor's three, and prints the time per picture beside the plain
// YUV420P to XRGB conversion of libswscale (one thread) and libyuv, measured in the same run. Our
// time without overlay (the conversion alone, straight into the output) is shown too, that with a
// typical game overlay (clear but for a scoreboard along the top and a few sprites), changed as a
// whole, standing still, or with one sprite moved (the rows it left and entered told changed, the
// typical game frame), and that of a frame where only the overlay changed, over the video the frame
// before converted.
//
// The figures come for the fastest kernel form this CPU runs, then again for each slower one.
//
// Each row shows the fastest and the median batch over the repeats, and its ratio to libyuv's
// fastest and median batch: on a loaded machine the fastest batches are the stable figure.
#include <libyuv/convert_argb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>
extern "C" {
#include <libswscale/swscale.h>
}

#include "video/compose_pool.h"
#include "video/compositor_internal.h"
#include "video/lr_frame.h"

namespace {

struct source {
  int w, h;
  std::vector<uint8_t> y, u, v, overlay, game_overlay;
};

// A 320x240 overlay of a game in play: a scoreboard of digits in the top 16 rows, a player's ship
// and five enemies of 16x16, opaque with clear holes; the rest clear.
std::vector<uint8_t> make_game_overlay(std::mt19937& rng) {
  std::vector<uint8_t> px(320 * 240 * 4, 0);
  auto paint = [&](int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        if (rng() % 3 == 0) continue;  // the holes in a glyph or a sprite
        uint8_t* p = &px[(std::size_t(y) * 320 + x) * 4];
        p[0] = uint8_t(rng()), p[1] = uint8_t(rng()), p[2] = uint8_t(rng()), p[3] = 255;
      }
  };
  for (int digit = 0; digit < 6; ++digit) paint(8 + 10 * digit, 2, 8, 12);     // score, player 1
  for (int digit = 0; digit < 6; ++digit) paint(250 + 10 * digit, 2, 8, 12);   // score, player 2
  const int sprites[][2] = {{150, 200}, {40, 60}, {200, 90}, {100, 120}, {260, 150}, {20, 170}};
  for (const auto& at : sprites) paint(at[0], at[1], 16, 16);
  return px;
}

source make_source(int w, int h) {
  source s{w,
           h,
           std::vector<uint8_t>(std::size_t(w) * h),
           std::vector<uint8_t>(std::size_t(w / 2) * (h / 2)),
           std::vector<uint8_t>(std::size_t(w / 2) * (h / 2)),
           std::vector<uint8_t>(320 * 240 * 4),
           {}};
  std::mt19937 rng(1);
  for (auto& b : s.y) b = uint8_t(rng());
  for (auto& b : s.u) b = uint8_t(rng());
  for (auto& b : s.v) b = uint8_t(rng());
  for (std::size_t i = 0; i < s.overlay.size(); ++i) s.overlay[i] = (i % 4 == 3) ? 128 : uint8_t(rng());
  s.game_overlay = make_game_overlay(rng);
  return s;
}

lr_frame describe(const source& s) {
  lr_frame f;
  f.w = s.w, f.h = s.h;
  f.changed = f.has_video = f.video_new = f.overlay_changed = true;
  f.y = s.y.data(), f.u = s.u.data(), f.v = s.v.data();
  f.y_pitch = s.w, f.u_pitch = f.v_pitch = s.w / 2;
  f.overlay = s.overlay.data();
  f.overlay_pitch = 320 * 4;
  f.overlay_w = 320, f.overlay_h = 240;
  f.overlay_src = {0, 0, 320, 240};
  return f;
}

struct contender {
  const char* name;
  std::function<void()> once;
  std::vector<double> batch_us = {};  // per picture, one figure per batch

  double best() const { return *std::min_element(batch_us.begin(), batch_us.end()); }
  double median() const {
    std::vector<double> sorted = batch_us;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
};

// The contenders take turns, batch by batch, and each keeps its best batch: a busy machine then
// slows them alike instead of whichever happened to run during the busy spell.
void race(std::vector<contender>& field) {
  using clock = std::chrono::steady_clock;
  for (auto& c : field)
    for (int i = 0; i < 3; ++i) c.once();
  for (int round = 0; round < 41; ++round) {
    for (auto& c : field) {
      constexpr int N = 10;
      const auto t0 = clock::now();
      for (int i = 0; i < N; ++i) c.once();
      c.batch_us.push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count() / N);
    }
  }
}

// With an argument, only the contenders whose names hold it run (for a profiler), beside the references.
const char* only = nullptr;

void measure(int w, int h) {
  const source s = make_source(w, h);
  const lr_frame f = describe(s);
  lr_frame bare = f;  // the same picture without overlay: our conversion alone
  bare.overlay = nullptr;
  // A typical game overlay; its ship (the first sprite) moves when the frame says so.
  std::vector<uint8_t> game_overlay = s.game_overlay;
  lr_frame game = f;
  game.overlay = game_overlay.data();
  lr_frame game_still = game;  // the same, on a frame where only the video changed
  game_still.overlay_changed = false;
  // The ship moves 3 pixels down and right, and back, every frame: rows 200 to 218 change.
  constexpr int ship_x = 150, ship_y = 200, ship_step = 3, ship_row_bytes = 16 * 4;
  auto ship_row = [&](int at, int y) { return &game_overlay[(std::size_t(ship_y + at + y) * 320 + ship_x + at) * 4]; };
  std::vector<uint8_t> ship(16 * ship_row_bytes);
  for (int y = 0; y < 16; ++y) std::memcpy(&ship[std::size_t(y) * ship_row_bytes], ship_row(0, y), ship_row_bytes);
  int ship_at = 0;
  lr_frame sprite_moved = game;
  sprite_moved.overlay_changed_first = ship_y;
  sprite_moved.overlay_changed_count = 16 + ship_step;
  auto move_ship = [&] {
    for (int y = 0; y < 16; ++y) std::memset(ship_row(ship_at, y), 0, ship_row_bytes);
    ship_at = ship_step - ship_at;
    for (int y = 0; y < 16; ++y) std::memcpy(ship_row(ship_at, y), &ship[std::size_t(y) * ship_row_bytes], ship_row_bytes);
  };
  lr_frame overlay_only = f;  // the half-transparent overlay changed over video already converted
  overlay_only.video_new = false;
  // Each reference writes a buffer of its own, as the compositor does: none finds its output lines
  // left in the cache by the contender before it.
  std::vector<uint8_t> swscale_out(std::size_t(w) * h * 4), libyuv_out(std::size_t(w) * h * 4);
  video::compose_pool alone(0), three(video::compose_pool::default_workers);
  bool differs = false;
  SwsContext* sws =
      sws_getContext(w, h, AV_PIX_FMT_YUV420P, w, h, AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr);
  const uint8_t* planes[3] = {s.y.data(), s.u.data(), s.v.data()};
  const int strides[3] = {w, w / 2, w / 2};
  uint8_t* out_planes[1] = {swscale_out.data()};
  const int out_strides[1] = {w * 4};

  std::vector<contender> field = {
      {"ours, 1 thread", [&] { video::compose_on(alone, f, differs); }},
      {"ours, 3 threads", [&] { video::compose_on(three, f, differs); }},
      {"ours, no overlay, 1 th", [&] { video::compose_on(alone, bare, differs); }},
      {"ours, game overlay, 1 th", [&] { video::compose_on(alone, game, differs); }},
      {"ours, game, still ovl, 1 th", [&] {
         video::compose_on(alone, game_still, differs);
       }},
      {"ours, game, sprite moved, 1 th", [&] {
         move_ship();
         video::compose_on(alone, sprite_moved, differs);
       }},
      {"ours, overlay only, 1 th", [&] { video::compose_on(alone, overlay_only, differs); }},
      {"libswscale conversion", [&] { sws_scale(sws, planes, strides, 0, h, out_planes, out_strides); }},
      {"libyuv conversion",
       [&] { libyuv::I420ToARGB(s.y.data(), w, s.u.data(), w / 2, s.v.data(), w / 2, libyuv_out.data(), w * 4,
                           w, h); }},
  };
  if (only)
    std::erase_if(field, [](const contender& c) {
      return !std::strstr(c.name, only) && !std::strstr(c.name, "conversion");
    });
  race(field);
  sws_freeContext(sws);
  const contender &libyuv = field.back(), &swscale = field[field.size() - 2];
  std::printf("%dx%d (us/picture: fastest / median batch; x of libyuv, x of libswscale: the same)\n", w, h);
  for (const contender& c : field)
    std::printf("  %-30s %8.1f / %8.1f   libyuv %7.1f / %7.1f  x%.2f / x%.2f   libswscale x%.2f / x%.2f\n", c.name,
                c.best(), c.median(), libyuv.best(), libyuv.median(), c.best() / libyuv.best(),
                c.median() / libyuv.median(), c.best() / swscale.best(), c.median() / swscale.median());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) only = argv[1];
  std::printf("Composition = YUV420P to XRGB8888 plus a 320x240 overlay at alpha 128 stretched over the picture.\n");
  const std::vector<video::compose_kernels::kernel_form> forms = video::compose_kernels::vector_forms();
  std::printf("Kernel form: %s\n", video::compose_kernels::fastest_form().name);
  measure(640, 480);
  measure(1920, 1080);
  // The slower vector forms this CPU also runs, as a CPU without the fastest would run them.
  for (std::size_t i = 0; i + 1 < forms.size(); ++i) {
    video::compose_use_form(&forms[i]);
    std::printf("Kernel form: %s\n", forms[i].name);
    measure(640, 480);
    measure(1920, 1080);
  }
  video::compose_use_form(nullptr);
  return 0;
}
