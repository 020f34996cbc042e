/*
 * Works out the expected overlays pixel by pixel. read_bmp turns a picture file into rows with the
 * top one first, and asset picks the file from the build tree. The drawing functions copy cells,
 * glyphs or whole pictures into an overlay through put, which clips at the edges, with colours
 * packed by opaque. Later drawing covers earlier drawing, so the order of the passes is part of
 * the expected result. first_difference then compares the finished overlay with the words that
 * were really drawn.
 */
#include "support/overlay_golden.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "support/paths.h"

namespace golden {
namespace {

constexpr rgb kBlack = {0, 0, 0}, kMagenta = {255, 0, 255};
constexpr rgb kWhite = {255, 255, 255}, kGrey = {80, 74, 74};
constexpr rgb kRed = {200, 13, 13}, kDarkRed = {56, 0, 0};
constexpr rgb kShadow = {10, 10, 10}, kOutline = {61, 56, 54}, kLabel = {240, 240, 240};
constexpr int kCellW = 8, kCellH = 13, kGlyphW = 6, kGlyphH = 13, kPlayerCell = 16;

// Reads a little-endian number by starting at its highest byte: 36 01 00 00 (hex) gives 0x136,
// which is 310. Reading past the end of the data throws, because of at().
uint32_t le(const std::vector<uint8_t>& b, std::size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b.at(at + std::size_t(i));
  return v;
}

// Cell `cell` of a strip (8 x 13 cells side by side) drawn at (x, y): every non-black pixel.
void strip_cell(overlay& o, const bmp_picture& strip, unsigned cell, int x, int y) {
  for (int r = 0; r < kCellH; ++r)
    for (int c = 0; c < kCellW; ++c) {
      // Cell n starts at column 8n, so cell 3 covers columns 24 to 31 of the strip.
      const rgb p = strip.at(int(cell) * kCellW + c, r);
      if (!(p == kBlack)) o.put(x + c, y + r, opaque(p));
    }
}

struct place {
  int x, y;
};

}  // namespace

bmp_picture read_bmp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bmp_picture pic;
  // A file that cannot be opened leaves the vector empty and fails the size test too. With 54
  // bytes present, the header fields below are all in range.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return pic;
  const uint32_t offset = le(b, 10, 4);
  const int width = int(le(b, 18, 4));
  // The height is signed, and a negative one means that the rows are stored top first: 0xFFFFFFF0
  // becomes -16, a top-down picture of 16 rows.
  const int height = int(int32_t(le(b, 22, 4)));
  const int bits = int(le(b, 28, 2));
  if (bits != 24 && bits != 32) return pic;
  const bool top_down = height < 0;
  pic.w = width;
  pic.h = top_down ? -height : height;
  // Each stored row is padded to a multiple of four bytes: 10 pixels of 24 bits take 30 bytes,
  // rounded up to 32.
  const std::size_t stride = (std::size_t(width) * std::size_t(bits / 8) + 3) / 4 * 4;
  pic.px.resize(std::size_t(pic.w) * std::size_t(pic.h));
  for (int y = 0; y < pic.h; ++y) {
    // In the usual bottom-up file the top row is stored last, so row 0 of a picture 13 high is
    // stored row 12.
    const std::size_t row = offset + stride * std::size_t(top_down ? y : pic.h - 1 - y);
    for (int x = 0; x < pic.w; ++x) {
      const std::size_t p = row + std::size_t(x) * std::size_t(bits / 8);
      // The file stores blue, green, red, and the fourth byte of a 32-bit pixel is left out. A
      // file cut short makes at() throw.
      pic.px[std::size_t(y) * std::size_t(pic.w) + std::size_t(x)] = {b.at(p + 2), b.at(p + 1), b.at(p)};
    }
  }
  return pic;
}

bmp_picture asset(const std::string& name) {
  return read_bmp(test_paths::binary_dir() + "/generated/assets/pics/" + name);
}

void overlay::put(int x, int y, uint32_t value) {
  // Without the test on x, a column of -1 would land at the end of the row above. leds can ask for
  // that column, since its shadow starts one pixel left of the cell.
  if (x >= 0 && y >= 0 && x < w && y < h) px[std::size_t(y) * std::size_t(w) + std::size_t(x)] = value;
}

void overlay::fill(int x, int y, int fw, int fh, uint32_t value) {
  for (int r = y; r < y + fh; ++r)
    for (int c = x; c < x + fw; ++c) put(c, r, value);
}

// Red 200, 13, 13 becomes 0xFF0D0DC8. The full top byte keeps opaque black distinct from 0, which
// means transparent.
uint32_t opaque(rgb c) { return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | 0xFF000000u; }

bmp_picture recoloured_strip(const bmp_picture& strip, bool mono) {
  bmp_picture out = strip;
  if (mono) return out;
  for (rgb& p : out.px) {
    // Only exact matches change. Black must stay black, because strip_cell skips it as background.
    if (p == kWhite)
      p = kRed;
    else if (p == kGrey)
      p = kDarkRed;
  }
  return out;
}

void leds(overlay& o, const bmp_picture& strip, const std::vector<unsigned>& values, int x, int y, bool original) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int xi = x + kCellW * int(i);
    // The shadow is a whole cell moved one pixel left and down, drawn before its own digit. It
    // also covers the last column of the previous digit from its second row down, so drawing all
    // shadows first would give another picture.
    if (!original) o.fill(xi - 1, y + 1, kCellW, kCellH, opaque(kShadow));
    strip_cell(o, strip, values[i], xi, y);
  }
}

void console_text(overlay& o, const bmp_picture& font, const std::string& text, int x, int y, rgb colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cast keeps characters above 127 from giving a negative column. 'A' is 65, so its glyph
    // starts at column 390.
    const int glyph = static_cast<unsigned char>(text[i]);
    for (int r = 0; r < kGlyphH; ++r)
      for (int c = 0; c < kGlyphW; ++c)
        if (!(font.at(glyph * kGlyphW + c, r) == kMagenta)) o.put(x + kGlyphW * int(i) + c, y + r, opaque(colour));
  }
}

void outlined_text(overlay& o, const bmp_picture& font, const std::string& text, int x, int y, rgb colour) {
  // Each pass draws the whole text one pixel to a side. The coloured text has to come last, to
  // cover the outline pixels that fall inside the letters.
  for (const place p : {place{x - 1, y}, place{x + 1, y}, place{x, y - 1}, place{x, y + 1}})
    console_text(o, font, text, p.x, p.y, kOutline);
  console_text(o, font, text, x, y, colour);
}

void overlay_scoreboard(overlay& o, const std::vector<unsigned>& digits, const bmp_picture& strip, bool original,
                        bool time_only) {
  const bmp_picture font = asset("ConsoleFont.bmp");
  const auto text = [&](const std::string& t, int x, int y) {
    if (original)
      console_text(o, font, t, x, y, kLabel);
    else
      outlined_text(o, font, t, x, y, kLabel);
  };
  // Draws `count` neighbouring digits starting at `first`. The range is not checked, so the caller
  // must pass at least 16 digits.
  const auto run = [&](int first, int count, int x, int y) {
    leds(o, strip, std::vector<unsigned>(digits.begin() + first, digits.begin() + first + count), x, y, original);
  };
  if (time_only) {
    text("Time", original ? 150 : 146, original ? 0 : 4);
    run(14, 2, original ? 154 : 149, 13);
    return;
  }
  struct label {
    const char* text;
    place at;
  };
  struct leds_at {
    int first, count;
    place at;
  };
  const label original_labels[] = {{"Credits", {140, 0}}, {"Player 1: ", {6, 0}}, {"Player 2: ", {209, 0}},
                                   {"Lives: ", {6, 14}},   {"Lives: ", {268, 14}}};
  const label labels[] = {{"Credits", {142, 4}}, {"Player 1 ", {63, 4}}, {"Player 2 ", {210, 4}},
                          {"Lives ", {24, 18}},  {"Lives ", {270, 18}}};
  const leds_at original_leds[] = {{0, 6, {65, 0}}, {6, 6, {269, 0}}, {12, 1, {48, 13}}, {13, 1, {309, 13}}};
  const leds_at leds_places[] = {{0, 6, {8, 0}}, {6, 6, {266, 0}}, {12, 1, {8, 13}}, {13, 1, {306, 13}}};
  // Both label tables need the same number of rows, since the choice between two arrays compiles
  // here only when their types match. The same holds for the two LED tables.
  for (const label& l : original ? original_labels : labels) text(l.text, l.at.x, l.at.y);
  for (const leds_at& l : original ? original_leds : leds_places) run(l.first, l.count, l.at.x, l.at.y);
  run(14, 2, 153, 13);
}

void ldp1450_line(overlay& o, const bmp_picture& font, const std::string& text, int x, int y) {
  std::string line = text;
  // Padding clears what stood behind a shorter text. A line longer than 11 characters is drawn in
  // full.
  if (line.size() < 11) line.resize(11, ' ');
  for (const char ch : line) {
    const int c = static_cast<unsigned char>(ch);
    // The cells are 16 wide: '&' (38) starts at 16, '0' (48) at 176, 'A' (65) at 368 and 'Z' (90)
    // at 768. Code 19 has the cell at 800, and everything else, the space included, takes the one
    // at 784.
    const int cell = c >= '&' && c <= '9' ? (c - 37) * 16 : c >= 'A' && c <= 'Z' ? (c - 42) * 16 : c == 19 ? 800 : 784;
    // The cell is made transparent first, so nothing drawn there earlier shows through. As the
    // step is 15 and the cell 16 wide, this also wipes the last column of the previous character.
    o.fill(x, y, kPlayerCell, kPlayerCell, 0);
    for (int r = 0; r < kPlayerCell; ++r)
      for (int k = 0; k < kPlayerCell; ++k) {
        const rgb p = font.at(cell + k, r);
        if (!(p == kBlack)) o.put(x + k, y + r, opaque(p));
      }
    x += 15;
  }
}

void picture_at(overlay& o, const bmp_picture& p, int x, int y) {
  for (int r = 0; r < p.h; ++r)
    for (int c = 0; c < p.w; ++c) o.put(x + c, y + r, opaque(p.at(c, r)));
}

namespace {

bmp_picture led(unsigned code) { return asset("led" + std::to_string(code) + ".bmp"); }

// Positions 0-5 and 6-11 in two rows of six, 40 apart; then 12 to 15 at their own places.
void panel_digits(overlay& o, const std::vector<unsigned>& codes, int second_row, const place (&rest)[4]) {
  // Position 8 is the third of the second row, at x = 45 + 40 * 2 = 125. Fewer than 16 codes make
  // at() throw.
  for (int p = 0; p < 12; ++p) picture_at(o, led(codes.at(std::size_t(p))), 45 + 40 * (p % 6), p < 6 ? 75 : second_row);
  for (int p = 12; p < 16; ++p) picture_at(o, led(codes.at(std::size_t(p))), rest[p - 12].x, rest[p - 12].y);
}

}  // namespace

void software_panel(overlay& o, const std::vector<unsigned>& codes, bool time_only) {
  if (time_only) {
    picture_at(o, asset("time.bmp"), 234, 39);
    picture_at(o, led(codes.at(14)), 130, 18);
    picture_at(o, led(codes.at(15)), 170, 18);
    return;
  }
  picture_at(o, asset("player1.bmp"), 65, 48);
  picture_at(o, asset("player2.bmp"), 65, 213);
  picture_at(o, asset("lives.bmp"), 202, 158);
  picture_at(o, asset("lives.bmp"), 202, 323);
  picture_at(o, asset("credits.bmp"), 202, 401);
  panel_digits(o, codes, 240, {{141, 142}, {141, 307}, {101, 383}, {141, 383}});
}

void bezel_panel(overlay& o, const std::vector<unsigned>& codes) {
  panel_digits(o, codes, 245, {{240, 142}, {240, 312}, {200, 415}, {240, 415}});
}

std::string first_difference(const overlay& expected, const std::vector<uint32_t>& actual, int pitch_words) {
  for (int y = 0; y < expected.h; ++y)
    for (int x = 0; x < expected.w; ++x) {
      // `actual` may have rows longer than the picture: pitch_words is the distance between rows
      // in 32-bit words, and the words past the expected width are not compared.
      const uint32_t a = actual.at(std::size_t(y) * std::size_t(pitch_words) + std::size_t(x));
      if (a != expected.at(x, y)) {
        std::ostringstream out;
        // The switch to hex comes after the coordinates, so these stay decimal and both colour
        // words print in hex.
        out << "first difference at (" << x << ", " << y << "): expected " << std::hex << expected.at(x, y)
            << ", drawn " << a;
        return out.str();
      }
    }
  return "";
}

}  // namespace golden
