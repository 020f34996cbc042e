// The built-in pictures: each writer draws one picture and saves it as a BMP or PNG file at path.
// They return false (after printing why) when drawing or saving fails.
#pragma once
#include <string>

namespace assetgen {

struct font_files {
  std::string mono;       // fixed-width regular face: the console font
  std::string mono_bold;  // fixed-width bold face: the LDP-1450 characters
  std::string sans_bold;  // proportional bold face: labels and panels
};

// 256 glyphs of 6 x 13 side by side (1536 x 13), white on magenta.
bool write_console_font(const std::string& path, const font_files& fonts);
// One 40 x 53 scoreboard digit, red segments on black; code as the scoreboards store it (0..17).
bool write_led_digit(const std::string& path, unsigned code);
// 17 cells of 8 x 13 (codes 0..16), white on black; with_unlit also shows the dark segments in grey.
bool write_overlay_strip(const std::string& path, bool with_unlit);
// 16 x 16 player characters, white on black, 828 x 16.
bool write_ldp1450_font(const std::string& path, const font_files& fonts);
// A word on black, centred in a w x h picture.
bool write_label(const std::string& path, const font_files& fonts, const std::string& text, int w, int h);
// A 220 x 40 annunciator panel naming one skill level, lit or dark.
bool write_lamp_panel(const std::string& path, const font_files& fonts, const std::string& text, bool lit);
// A 30 x 30 round lamp with a transparent surround (PNG).
bool write_annunciator(const std::string& path, bool lit);
// The on-screen typewriter keyboard of the quest game, with keys where its pointer table expects
// them (PNG).
bool write_tq_keyboard(const std::string& path, const font_files& fonts);

}  // namespace assetgen
