#include "script/text_banner.h"

#include <algorithm>
#include <string_view>

#include "script/qvx_tables.h"

namespace {

// The host's text drawing uses the 6 x 13 console font; lines are a pixel apart.
constexpr int glyph_width = 6, line_height = 14;
constexpr SDL_Color banner_colour = {255, 255, 255, 255};

}  // namespace

void text_banner::show(const std::string& text, int line_percent, bool subtitle) {
  text_ = text;
  line_percent_ = line_percent;
  subtitle_ = subtitle;
}

void text_banner::clear() {
  text_.clear();
  subtitle_ = false;
}

void text_banner::draw(const qvx_host_table& host, SDL_Surface* surface) const {
  if (text_.empty() || !surface || !host.draw_string) return;
  const int lines = int(std::count(text_.begin(), text_.end(), '\n')) + 1;
  // The first line's top at the given height; a text that would run off the bottom moves up.
  const int top = std::max(0, std::min(surface->h * line_percent_ / 100, surface->h - lines * line_height));
  std::string_view rest = text_;
  for (int row = 0; row < lines; ++row) {
    const size_t end = std::min(rest.find('\n'), rest.size());
    const std::string line(rest.substr(0, end));
    rest = rest.substr(std::min(end + 1, rest.size()));
    const int x = (surface->w - glyph_width * int(line.size())) / 2;
    host.draw_string(line.c_str(), x, top + row * line_height, surface, banner_colour, true);
  }
}
