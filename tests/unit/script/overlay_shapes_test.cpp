// The overlay's shapes pixel for pixel: the fixed cases, and every shape against the plain
// step-by-step walk it must equal (which the drawing code skips ahead of, off the surface).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "script/overlay_shapes.h"

namespace {

using point = std::pair<int64_t, int64_t>;
using point_set = std::set<point>;

// Draws each shape with the overlay functions on a small canvas and compares the set of changed
// pixels with the set a plain reference walk gives. A canvas fills its buffer with a marker, lends
// its surface through pen() and reads the changes back with drawn(). The walk functions return
// unclipped points in 64-bit arithmetic, and clipped() cuts them to the canvas. Where a walk would
// take billions of steps, the tests compute the expected pixels directly or check their place and
// the time taken.
struct surface_free {
  void operator()(SDL_Surface* s) const { SDL_DestroySurface(s); }
};

// A surface whose rows are padded (pitch larger than its width), filled with a marker colour.
class canvas {
 public:
  // SDL uses the given buffer without copying it, so pixels_ must not be resized while the surface
  // exists. The pitch is in bytes: a canvas 40 wide with padding 12 has 52 pixels a row, 208
  // bytes.
  canvas(int w, int h, int padding = 12) : pixels_(size_t((w + padding) * h), marker) {
    surface_.reset(SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), w, h, 32, (w + padding) * 4,
                                                      SDL_PIXELFORMAT_ABGR8888));
  }
  // The pen only borrows the surface, so the canvas must outlive the drawing call.
  shape_pen pen() const { return {surface_.get(), ink}; }
  // The pixels the shape changed; the row padding must stay untouched.
  point_set drawn() const {
    point_set out;
    // The pitch divided by 4 is the row length in pixels, padding included; the inner loop runs
    // over all of it so that stray writes past the width are seen.
    const int w = surface_->w, stride = surface_->pitch / 4;
    for (int y = 0; y < surface_->h; ++y)
      for (int x = 0; x < stride; ++x) {
        const Uint32 v = pixels_[size_t(y * stride + x)];
        if (v == marker) continue;
        EXPECT_LT(x, w) << "the row padding was written at " << x << "," << y;
        // A padding pixel is added as well, so the comparison of sets fails along with the check
        // above.
        out.insert({x, y});
      }
    return out;
  }
  // The two colours must differ, or a drawn pixel would look untouched.
  static constexpr Uint32 marker = 0x12345678, ink = 0xFF0000FF;

 private:
  // Declared before surface_ on purpose: members are destroyed in reverse order, so the surface
  // goes before the buffer it points into.
  std::vector<Uint32> pixels_;
  std::unique_ptr<SDL_Surface, surface_free> surface_;
};

// The result is a set, so points that a walk visits twice count once and the order of drawing is
// lost.
point_set clipped(const std::vector<point>& all, int w, int h) {
  point_set out;
  for (const point& p : all)
    if (p.first >= 0 && p.second >= 0 && p.first < w && p.second < h) out.insert(p);
  return out;
}

// The walks as they are written down, one pixel after the other.
std::vector<point> walk_line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  std::vector<point> out;
  const int64_t dx = std::llabs(x2 - x1), dy = std::llabs(y2 - y1), sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
  int64_t x = x1, y = y1;
  // Without this early return the second loop would step x away from x2 and not meet its end
  // condition.
  if (dx == 0 && dy == 0) return {{x1, y1}};
  if (dx < dy) {
    // e decides when the shorter axis moves. For (0,0) to (4,2) the other branch starts with e =
    // 2*2 - 4 = 0; zero counts as a step, so y moves at once to (1,1), e falls to -4, and the next
    // step stays on row 1.
    int64_t e = 2 * dx - dy;
    do {
      out.push_back({x, y});
      y += sy;
      if (e >= 0) x += sx, e += 2 * dx - 2 * dy;
      else e += 2 * dx;
    } while (y != y2);
    // The loop stops before drawing the last row, so the end point is added here, with the x the
    // walk has reached.
    out.push_back({x, y2});
  } else {
    int64_t e = 2 * dy - dx;
    do {
      out.push_back({x, y});
      x += sx;
      if (e >= 0) y += sy, e += 2 * dy - 2 * dx;
      else e += 2 * dy;
    } while (x != x2);
    out.push_back({x2, y});
  }
  return out;
}

// The ring reaches r - 1 pixels from its centre. For r = 5 the walk visits (4,0), (4,1), (4,2) and
// (4,3), mirrors each into eight octants and ends when y passes x. A radius of 0 or less makes x
// negative and gives no points.
std::vector<point> walk_circle(int64_t cx, int64_t cy, int64_t r) {
  std::vector<point> out;
  int64_t x = r - 1, y = 0, ddx = 1, ddy = 1, err = 1 - 2 * r;
  if (x < 0) return out;
  while (y <= x) {
    for (const point& p : {point{cx + x, cy + y}, {cx + y, cy + x}, {cx - y, cy + x}, {cx - x, cy + y},
                           {cx - x, cy - y}, {cx - y, cy - x}, {cx + y, cy - x}, {cx + x, cy - y}})
      out.push_back(p);
    if (err <= 0) ++y, err += ddy, ddy += 2;
    // Tests the err just changed by the line above, so one pass can move both y and x. With r = 5,
    // err goes from 0 to 7 at y = 4, and x then drops to 3.
    if (err > 0) --x, ddx += 2, err += ddx - 2 * r;
  }
  return out;
}

std::vector<point> walk_ellipse(int64_t xa, int64_t ya, int64_t xb, int64_t yb) {
  std::vector<point> out;
  // b1 is 1 for an odd height difference, where the shape has two middle rows instead of one.
  const int64_t a = std::llabs(xb - xa), b = std::llabs(yb - ya), b1 = b & 1;
  int64_t dx = 4 * (1 - a) * b * b, dy = 4 * (b1 + 1) * a * a, err = dx + dy + b1 * a * a;
  // Puts the left edge in xa and the right in xb whichever corner came first; xb += a works
  // because xb still holds the smaller value.
  if (xa > xb) xa = xb, xb += a;
  if (ya > yb) ya = yb;
  // Starts on the middle rows and walks outwards. With the top at 0, b = 6 gives ya = yb = 3,
  // while b = 5 gives ya = 3 and yb = 2.
  ya += (b + 1) / 2;
  yb = ya - b1;
  const int64_t a8 = 8 * a * a, b8 = 8 * b * b;
  do {
    out.insert(out.end(), {{xb, ya}, {xa, ya}, {xa, yb}, {xb, yb}});
    // e2 is fixed before either step; the second test also looks at the new err, so a pass can
    // move in both directions.
    const int64_t e2 = 2 * err;
    if (e2 <= dy) ++ya, --yb, dy += a8, err += dy;
    if (e2 >= dx || 2 * err > dy) ++xa, --xb, dx += b8, err += dx;
  } while (xa <= xb);
  // A very narrow ellipse runs out of columns before it reaches its full height. This loop extends
  // both sides up and down until the rows are b apart.
  while (ya - yb < b) {
    out.insert(out.end(), {{xa - 1, ya}, {xb + 1, ya}});
    ++ya;
    out.insert(out.end(), {{xa - 1, yb}, {xb + 1, yb}});
    --yb;
  }
  return out;
}

TEST(OverlayShapes, LinesDependOnTheirDirection) {
  canvas forward(8, 8), backward(8, 8);
  // On this slope the error is exactly zero at some steps, and a tie moves y at once in the
  // walking direction. Drawn backwards, the ties therefore fall on other pixels: (1,0) and (3,1)
  // in place of (1,1) and (3,2).
  overlay_draw_line(forward.pen(), 0, 0, 4, 2);
  overlay_draw_line(backward.pen(), 4, 2, 0, 0);
  EXPECT_EQ(forward.drawn(), (point_set{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
  EXPECT_EQ(backward.drawn(), (point_set{{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}));
  canvas one(4, 4);
  overlay_draw_line(one.pen(), 2, 3, 2, 3);
  EXPECT_EQ(one.drawn(), (point_set{{2, 3}}));
}

TEST(OverlayShapes, LinesEqualTheStepByStepWalkAlsoFromFarOff) {
  std::srand(7);
  // Gives -40 to 79, so many lines start, end or lie wholly outside the 40 x 30 canvas.
  const auto coordinate = [] { return std::rand() % 120 - 40; };
  for (int i = 0; i < 3000; ++i) {
    const int x1 = coordinate(), y1 = coordinate(), x2 = coordinate(), y2 = coordinate();
    canvas c(40, 30);
    overlay_draw_line(c.pen(), x1, y1, x2, y2);
    ASSERT_EQ(c.drawn(), clipped(walk_line(x1, y1, x2, y2), 40, 30)) << x1 << "," << y1 << " to " << x2 << "," << y2;
  }
  // A line across the surface from far outside it: the same pixels as its walk near the surface.
  canvas far(40, 30);
  overlay_draw_line(far.pen(), -2000000000, -3, 2000000000, 31);
  point_set expected;
  for (int64_t x = 0; x < 40; ++x) {
    // n is the line's width, m its height and k the number of steps from its start to column x.
    // The difference of 4000000000 doesn't fit in 32 bits.
    const int64_t n = 4000000000, m = 34, k = x + 2000000000;
    // Adds m * k / n rounded to the nearest row, halves upwards. At x = 0 that is 17.5 cut to 17,
    // so y = 14; the slope is so small that the 40 visible pixels share this row.
    const int64_t y = -3 + int64_t((__int128(2) * m * k + n) / (2 * n));
    if (y >= 0 && y < 30) expected.insert({x, y});
  }
  EXPECT_EQ(far.drawn(), expected);
  EXPECT_EQ(far.drawn().size(), 40u);
}

TEST(OverlayShapes, CircleRadiiAndTheirWalk) {
  canvas single(20, 20);
  overlay_draw_circle(single.pen(), 10, 10, 1);
  EXPECT_EQ(single.drawn(), (point_set{{10, 10}}));
  canvas none(20, 20);
  overlay_draw_circle(none.pen(), 10, 10, 0);
  overlay_draw_circle(none.pen(), 10, 10, -4);
  EXPECT_TRUE(none.drawn().empty());
  canvas five(40, 40);
  overlay_draw_circle(five.pen(), 20, 20, 5);
  const point_set p = five.drawn();
  // The set is ordered by x first, so its ends are the leftmost and rightmost columns: 20 - 4 and
  // 20 + 4.
  EXPECT_EQ(p.begin()->first, 16);
  EXPECT_EQ(p.rbegin()->first, 24);
  for (int r = 1; r < 70; ++r)
    for (const point& centre : {point{20, 15}, point{-30, 10}, point{50, 60}, point{0, 0}, point{39, -20}}) {
      canvas c(40, 30);
      overlay_draw_circle(c.pen(), int(centre.first), int(centre.second), r);
      ASSERT_EQ(c.drawn(), clipped(walk_circle(centre.first, centre.second, r), 40, 30))
          << "r " << r << " at " << centre.first << "," << centre.second;
    }
}

TEST(OverlayShapes, HugeCirclesCostOnlyTheirVisibleRows) {
  const auto start = std::chrono::steady_clock::now();
  canvas inside(64, 48);
  overlay_draw_circle(inside.pen(), 32, 24, 2000000000);
  // The canvas lies deep inside the ring, about two billion pixels from its edge.
  EXPECT_TRUE(inside.drawn().empty());
  canvas edge(64, 48);
  // Centre a radius to the left: the rightmost pixels of the ring cross the surface.
  overlay_draw_circle(edge.pen(), -1999999970, 24, 2000000000);
  EXPECT_FALSE(edge.drawn().empty());
  // -1999999970 + 2000000000 - 1 = 29. Over 48 rows a ring this large bends by far less than a
  // pixel, so the column stays the same.
  for (const point& q : edge.drawn()) EXPECT_EQ(q.first, 29);
  // The limit covers both circles; a walk through every step of them would take far longer.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(OverlayShapes, EllipsesEqualTheirWalk) {
  canvas dot(4, 4);
  overlay_draw_ellipse(dot.pen(), 0, 0, 0, 0);
  EXPECT_EQ(dot.drawn(), (point_set{{0, 0}}));
  canvas flat(10, 10);
  overlay_draw_ellipse(flat.pen(), 0, 0, 1, 6);
  EXPECT_EQ(flat.drawn(), clipped(walk_ellipse(0, 0, 1, 6), 10, 10));
  // With a width difference of 1 the main loop makes one pass on row 3 and the narrow tail does
  // the rest: rows 1 to 5 in two columns, ten pixels.
  EXPECT_EQ(flat.drawn().size(), 10u);
  std::srand(11);
  for (int i = 0; i < 1500; ++i) {
    // The corners come in any order and often lie off the canvas, so the swapping and the clipping
    // are tested too.
    const int x1 = std::rand() % 90 - 25, y1 = std::rand() % 70 - 20, x2 = std::rand() % 90 - 25, y2 = std::rand() % 70 - 20;
    canvas c(40, 30);
    overlay_draw_ellipse(c.pen(), x1, y1, x2, y2);
    ASSERT_EQ(c.drawn(), clipped(walk_ellipse(x1, y1, x2, y2), 40, 30)) << x1 << "," << y1 << " " << x2 << "," << y2;
  }
}

TEST(OverlayShapes, LargeEllipsesUse64BitTerms) {
  // 40000 pixels wide: 4 (1 - a) b^2 is about -2.6e14, far past 32 bits.
  canvas c(64, 64);
  overlay_draw_ellipse(c.pen(), -20000 + 32, -20000 + 32, 20000 + 32, 20000 + 32);
  EXPECT_TRUE(c.drawn().empty()) << "the surface lies inside the ring";
  canvas side(64, 64);
  overlay_draw_ellipse(side.pen(), 10, -20000, 40010, 20000);
  const point_set left = side.drawn();
  ASSERT_FALSE(left.empty());
  EXPECT_EQ(left, clipped(walk_ellipse(10, -20000, 40010, 20000), 64, 64));
  // The box's left edge is column 10 at row 0. By row 63 the curve has moved in by about 63 * 63 /
  // 40000, a tenth of a pixel, so column 11 is the furthest that rounding may reach.
  for (const point& q : left) EXPECT_LE(q.first, 11);
  canvas beyond(64, 64);
  // One pixel over the largest side is refused as a whole; otherwise the left end, which lies on
  // the canvas, would show.
  overlay_draw_ellipse(beyond.pen(), 0, 0, int(ellipse_max_side) + 1, 10);
  EXPECT_TRUE(beyond.drawn().empty());
}

TEST(OverlayShapes, PointsAreClippedOneByOne) {
  canvas c(10, 10);
  // One point just past each of the four edges; (9,9) below is the last pixel inside.
  for (const point& q : {point{-1, 5}, point{10, 5}, point{5, -1}, point{5, 10}}) overlay_put_pixel(c.pen(), int(q.first), int(q.second));
  EXPECT_TRUE(c.drawn().empty());
  overlay_put_pixel(c.pen(), 9, 9);
  EXPECT_EQ(c.drawn(), (point_set{{9, 9}}));
}

}  // namespace
