// Expected overlay pictures worked out with plain pixel loops from the built-in picture files, for
// the tests of the scoreboards, LED rows and text drawn on the overlay. Nothing here goes through
// SDL or the core's drawing code: the BMP files are read byte by byte, and every shape is placed by
// the numbers the tests state.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace golden {

struct rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const rgb&) const = default;
};

// A picture file: top row first.
struct bmp_picture {
  int w = 0, h = 0;
  std::vector<rgb> px;
  rgb at(int x, int y) const { return px[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
};
// A 24- or 32-bit uncompressed BMP file; empty (w 0) when it cannot be read.
bmp_picture read_bmp(const std::string& path);
// The built-in picture "pics/<name>" of the build tree.
bmp_picture asset(const std::string& name);

// An overlay as the core keeps it: ABGR8888 words (red in the low byte), 0 = transparent.
struct overlay {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  overlay(int width, int height) : w(width), h(height), px(std::size_t(width) * std::size_t(height), 0) {}
  uint32_t at(int x, int y) const { return px[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
  // Ignores places outside.
  void put(int x, int y, uint32_t value);
  void fill(int x, int y, int w, int h, uint32_t value);
};
uint32_t opaque(rgb c);

// The overlay LED strip as the core shows it: white lit segments red and grey unlit ones dark red,
// unless mono.
bmp_picture recoloured_strip(const bmp_picture& strip, bool mono);
// A row of LED cells with their drop shadows (none with `original`).
void leds(overlay& o, const bmp_picture& strip, const std::vector<unsigned>& values, int x, int y, bool original);
// Console-font text: each non-magenta glyph pixel in colour.
void console_text(overlay& o, const bmp_picture& font, const std::string& text, int x, int y, rgb colour);
// The same with the four dark outline passes first.
void outlined_text(overlay& o, const bmp_picture& font, const std::string& text, int x, int y, rgb colour);
// The overlay scoreboard's picture for digits 0..15 with that strip (as shown), full or time-only,
// in either layout.
void overlay_scoreboard(overlay& o, const std::vector<unsigned>& digits, const bmp_picture& strip, bool original,
                        bool time_only);
// An LDP-1450 text line as the player shows it at (x, y) (x already moved for a 720-wide picture).
void ldp1450_line(overlay& o, const bmp_picture& font, const std::string& text, int x, int y);

// A whole picture file copied, every pixel opaque (the panel's pictures have no transparent colour).
void picture_at(overlay& o, const bmp_picture& p, int x, int y);
// The scoreboard panel (340 x 480) of the software scoreboard, full or time-only, and of the bezel
// scoreboard, for the picture codes 0..17 held at positions 0..15.
void software_panel(overlay& o, const std::vector<unsigned>& codes, bool time_only);
void bezel_panel(overlay& o, const std::vector<unsigned>& codes);

// First difference between two overlays ("" when equal).
std::string first_difference(const overlay& expected, const std::vector<uint32_t>& actual, int pitch_words);

}  // namespace golden
