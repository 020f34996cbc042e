// The banner line: text laid over the picture at a height given as a percentage of it, centred,
// each line of the text under the one before, in white with a dark outline. Subtitles use it; it
// is drawn on the game's overlay as the last step of each frame's hand-over.
#pragma once
#include <string>

#include "platform/sdl3.h"

struct qvx_host_table;

class text_banner {
 public:
  // New text at `line_percent` of the height (1 to 95). `subtitle` marks text the subtitle step
  // put there, which that step takes away again once no subtitle is due.
  void show(const std::string& text, int line_percent, bool subtitle);
  void clear();
  bool showing() const { return !text_.empty(); }
  bool showing_subtitle() const { return showing() && subtitle_; }
  const std::string& text() const { return text_; }

  // Draws the text onto the surface with the host's text drawing (host slot `draw_string`).
  void draw(const qvx_host_table& host, SDL_Surface* surface) const;

 private:
  std::string text_;
  int line_percent_ = 80;
  bool subtitle_ = false;
};
