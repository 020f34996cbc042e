#include "script/overlay_shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

void shape_pen::plot(int64_t x, int64_t y) const {
  if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) return;
  auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
  reinterpret_cast<Uint32*>(row)[x] = value;
}

void overlay_put_pixel(const shape_pen& pen, int x, int y) { pen.plot(x, y); }

namespace {

// k of 0..n, clipped to the steps whose major coordinate start + dir * k lies in 0..size - 1.
std::pair<int64_t, int64_t> visible_steps(int64_t start, int64_t dir, int64_t n, int64_t size) {
  int64_t first = 0, last = n;
  if (dir > 0) {
    first = std::max<int64_t>(first, -start);
    last = std::min<int64_t>(last, size - 1 - start);
  } else {
    first = std::max<int64_t>(first, start - (size - 1));
    last = std::min<int64_t>(last, start);
  }
  return {first, last};
}

}  // namespace

// Step k of a line along its major axis (length n, minor length m) has taken
// floor((2mk + n) / 2n) minor steps: the error term of the step-by-step form always lies in
// [2m - 2n, 2m), which pins the count down. So the visible part is drawn without walking the rest.
void overlay_draw_line(const shape_pen& pen, int x1, int y1, int x2, int y2) {
  const int64_t dx = std::abs(int64_t(x2) - x1), dy = std::abs(int64_t(y2) - y1);
  const int64_t sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
  if (dx == 0 && dy == 0) return pen.plot(x1, y1);
  const bool steep = dx < dy;
  const int64_t n = steep ? dy : dx, m = steep ? dx : dy;
  const int64_t major = steep ? y1 : x1, minor = steep ? x1 : y1;
  const int64_t dmajor = steep ? sy : sx, dminor = steep ? sx : sy;
  const auto [first, last] = visible_steps(major, dmajor, n, steep ? pen.surface->h : pen.surface->w);
  for (int64_t k = first; k <= last; ++k) {
    const int64_t taken = int64_t((__int128(2) * m * k + n) / (__int128(2) * n));
    const int64_t a = major + dmajor * k, b = minor + dminor * taken;
    steep ? pen.plot(b, a) : pen.plot(a, b);
  }
}

namespace {

int64_t isqrt(int64_t v) {
  int64_t r = int64_t(std::sqrt(double(v)));
  while (r > 0 && r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

}  // namespace

// The midpoint walk from (r - 1, 0) keeps its error equal to x^2 + y^2 - r^2: in row y it plots x
// from where the row starts down to min(r - 1, floor(sqrt(r^2 - y^2))), and it ends once y passes
// x. So each row's pixels follow from y alone, and only the rows that can show a pixel (those whose
// y puts one of the eight points inside the surface) are drawn.
void overlay_draw_circle(const shape_pen& pen, int cx, int cy, int radius) {
  const int64_t r = radius;
  if (r < 1) return;
  const int64_t rr = r * r;
  const auto last_x = [&](int64_t y) { return std::min(r - 1, isqrt(rr - y * y)); };
  const auto row_start = [&](int64_t y) {
    if (y == 0) return r - 1;
    const int64_t previous = last_x(y - 1);
    return previous * previous + y * y > rr ? previous - 1 : previous;
  };
  const auto draw_row = [&](int64_t y) {
    for (int64_t x = row_start(y), end = std::max(last_x(y), y); x >= end; --x) {
      pen.plot(cx + x, cy + y), pen.plot(cx + y, cy + x), pen.plot(cx - y, cy + x), pen.plot(cx - x, cy + y);
      pen.plot(cx - x, cy - y), pen.plot(cx - y, cy - x), pen.plot(cx + y, cy - x), pen.plot(cx + x, cy - y);
    }
  };
  // Rows in which a point's y (cy +- y) or x (cx +- y) falls on the surface.
  const int64_t w = pen.surface->w, h = pen.surface->h;
  std::pair<int64_t, int64_t> windows[] = {
      {-cy, h - 1 - cy}, {cy - (h - 1), cy}, {-cx, w - 1 - cx}, {cx - (w - 1), cx}};
  for (auto& [lo, hi] : windows) lo = std::max<int64_t>(lo, 0), hi = std::min(hi, r);
  std::sort(std::begin(windows), std::end(windows));
  int64_t next = 0;
  for (const auto& [lo, hi] : windows)
    for (int64_t y = std::max(lo, next); y <= hi; ++y, next = y) {
      if (row_start(y) < y) return;
      draw_row(y);
    }
}

void overlay_draw_ellipse(const shape_pen& pen, int x1, int y1, int x2, int y2) {
  int64_t xa = x1, ya = y1, xb = x2, yb = y2;
  const int64_t a = std::abs(xb - xa), b = std::abs(yb - ya);
  if (a > ellipse_max_side || b > ellipse_max_side) return;
  // The tips step one pixel outside the rectangle.
  if (std::max(xa, xb) + 1 < 0 || std::min(xa, xb) - 1 >= pen.surface->w || std::max(ya, yb) < 0 ||
      std::min(ya, yb) >= pen.surface->h)
    return;
  const int64_t b1 = b & 1;
  int64_t dx = 4 * (1 - a) * b * b, dy = 4 * (b1 + 1) * a * a;
  int64_t err = dx + dy + b1 * a * a;
  if (xa > xb) {
    xa = xb;
    xb += a;
  }
  if (ya > yb) ya = yb;
  ya += (b + 1) / 2;
  yb = ya - b1;
  const int64_t a8 = 8 * a * a, b8 = 8 * b * b;
  do {
    pen.plot(xb, ya), pen.plot(xa, ya), pen.plot(xa, yb), pen.plot(xb, yb);
    const int64_t e2 = 2 * err;
    if (e2 <= dy) {
      ++ya, --yb;
      dy += a8;
      err += dy;
    }
    if (e2 >= dx || 2 * err > dy) {
      ++xa, --xb;
      dx += b8;
      err += dx;
    }
  } while (xa <= xb);
  while (ya - yb < b) {
    pen.plot(xa - 1, ya), pen.plot(xb + 1, ya);
    ++ya;
    pen.plot(xa - 1, yb), pen.plot(xb + 1, yb);
    --yb;
  }
}
