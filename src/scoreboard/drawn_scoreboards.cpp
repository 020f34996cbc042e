/*
 * Paints the on-screen scoreboards from fixed tables of places and keeps the null board's repaint
 * count. Each Create passes a new board through made_ready. For the three drawn boards, Repaint
 * does nothing until needs_repaint is set, then draws the whole layout from the digits array and
 * clears the flag. Positions 0 to 5 and 6 to 11 are the two players' digits, 12 and 13 their
 * lives, and 14 and 15 the credits, or the time in a time-only layout.
 */
#include "scoreboard/drawn_scoreboards.h"

#include <span>

#include "scoreboard/led_drawing.h"
#include "video/overlay.h"
#include "video/pictures.h"
#include "video/text_drawing.h"
#include "video/video_settings.h"

namespace {

struct place {
  int x, y;
};

// Panel places of positions 0..15.
constexpr place kImgLeds[] = {{45, 75},   {85, 75},   {125, 75},  {165, 75},  {205, 75},  {245, 75},
                              {45, 240},  {85, 240},  {125, 240}, {165, 240}, {205, 240}, {245, 240},
                              {141, 142}, {141, 307}, {101, 383}, {141, 383}};
constexpr place kBezelLeds[] = {{45, 75},   {85, 75},   {125, 75},  {165, 75},  {205, 75},  {245, 75},
                                {45, 245},  {85, 245},  {125, 245}, {165, 245}, {205, 245}, {245, 245},
                                {240, 142}, {240, 312}, {200, 415}, {240, 415}};
// Panel places of the time-only layout's positions 14 and 15.
constexpr place kTimeLeds[] = {{130, 18}, {170, 18}};

struct label {
  int picture;
  place at;
};
constexpr label kImgLabels[] = {{video::PIC_PLAYER1, {65, 48}},
                                {video::PIC_PLAYER2, {65, 213}},
                                {video::PIC_LIVES, {202, 158}},
                                {video::PIC_LIVES, {202, 323}},
                                {video::PIC_CREDITS, {202, 401}}};
constexpr label kTimeLabel = {video::PIC_TIME, {234, 39}};

// The overlay layouts: with "-original_overlay" and without.
struct overlay_text {
  const char* text;
  place at;
};
// A run of consecutive digit positions drawn as one group: {6, 6, ...} covers positions 6 to 11.
// The count may not exceed 6, the size of the buffer in draw_leds.
struct overlay_leds {
  int first, count;
  place at;
};
// The four runs cover positions 0 to 13 only; 14 and 15 come from kCreditLeds, which both layouts
// share.
struct overlay_layout {
  overlay_text labels[5];
  overlay_leds leds[4];
  bool outline;
  overlay_text time_label;
  place time_leds;
};
constexpr overlay_layout kOriginalOverlay = {
    {{"Credits", {140, 0}}, {"Player 1: ", {6, 0}}, {"Player 2: ", {209, 0}}, {"Lives: ", {6, 14}}, {"Lives: ", {268, 14}}},
    {{0, 6, {65, 0}}, {6, 6, {269, 0}}, {12, 1, {48, 13}}, {13, 1, {309, 13}}},
    false,
    {"Time", {150, 0}},
    {154, 13}};
constexpr overlay_layout kOverlay = {
    {{"Credits", {142, 4}}, {"Player 1 ", {63, 4}}, {"Player 2 ", {210, 4}}, {"Lives ", {24, 18}}, {"Lives ", {270, 18}}},
    {{0, 6, {8, 0}}, {6, 6, {266, 0}}, {12, 1, {8, 13}}, {13, 1, {306, 13}}},
    true,
    {"Time", {146, 4}},
    {149, 13}};
constexpr overlay_leds kCreditLeds = {14, 2, {153, 13}};
constexpr SDL_Color kLabelColour = {240, 240, 240, 255};

// Shared by every null scoreboard of a run.
Sint8 null_repaint_countdown = 1;
constexpr Sint8 kNullRepaints = 9;

// LEDs of the positions first.. on the panel; `last` is one less than the LEDs of a whole redraw.
void draw_panel_leds(const Uint32* digits, int first, std::span<const place> places, Uint8 last) {
  // The list of places decides how many digits are read: with first 14 and two places, digits[14]
  // and digits[15]. A new table must not reach past position 15.
  for (std::size_t i = 0; i < places.size(); ++i) video::draw_led(int(digits[first + int(i)]), places[i].x, places[i].y, last);
}

// On success the caller owns the board and ends it with DeleteInstance. When Init fails the board
// is destroyed here, so a null result leaves nothing to release.
template <class Board>
Board* made_ready(Board* board) {
  if (board->Init()) return board;
  board->DeleteInstance();
  return nullptr;
}

// The place is passed apart from the run so that draw_time can draw the credit positions at the
// layout's time_leds instead of at the run's own place.
void draw_leds(const Uint32* digits, const overlay_leds& run, place at) {
  unsigned values[6];
  for (int i = 0; i < run.count; ++i) values[i] = unsigned(digits[run.first + i]);
  video::draw_overlay_leds(values, run.count, at.x, at.y);
}

void draw_label(const overlay_text& label, bool outline, SDL_Surface* overlay) {
  video::draw_string(label.text, label.at.x, label.at.y, overlay, kLabelColour, outline);
}

// The setting is read at each call, so a repaint uses the layout chosen at that moment.
const overlay_layout& overlay_layout_now() { return video::get_original_overlay() ? kOriginalOverlay : kOverlay; }

}  // namespace

ImgScoreboard* ImgScoreboard::Create(bool time_only) { return made_ready(new ImgScoreboard(time_only)); }

bool ImgScoreboard::Repaint() {
  if (!needs_repaint) return false;
  // Only positions 14 and 15 are drawn in this mode; the other digits may still be stored but are
  // not shown.
  if (time_only_) {
    video::draw_score_image(kTimeLabel.picture, kTimeLabel.at.x, kTimeLabel.at.y);
    draw_panel_leds(digits, 14, kTimeLeds, 1);
  } else {
    for (const label& l : kImgLabels) video::draw_score_image(l.picture, l.at.x, l.at.y);
    draw_panel_leds(digits, 0, kImgLeds, 15);
  }
  needs_repaint = false;
  return true;
}

BezelScoreboard* BezelScoreboard::Create() { return made_ready(new BezelScoreboard); }

bool BezelScoreboard::DoUpdateDigit(Uint32 value, int position) {
  if (value == digits[position]) return true;
  // Translating on storing lets Repaint hand digits straight to the drawing code. This array
  // therefore holds picture numbers, not always the codes that were sent in: an 11 is kept as 17.
  digits[position] = value == 11 ? 17 : value == 13 ? 16 : value;
  needs_repaint = true;
  return true;
}

bool BezelScoreboard::Repaint() {
  if (!needs_repaint) return false;
  draw_panel_leds(digits, 0, kBezelLeds, 15);
  needs_repaint = false;
  return true;
}

OverlayScoreboard* OverlayScoreboard::Create(overlay_surface_fn overlay_callback, bool time_only) {
  return made_ready(new OverlayScoreboard(overlay_callback, time_only));
}

bool OverlayScoreboard::Repaint() {
  // A parallel-port or USB scoreboard shows the digits instead; the choice holds for the run.
  if (get_scoreboard_type() & (SCOREBOARD_PARALLEL | SCOREBOARD_USB)) visible_ = false;
  // The check for a hardware scoreboard comes before this return, so visible_ drops even on a call
  // that has nothing to paint. The clearing itself waits for a repaint that is due.
  if (!needs_repaint) return false;
  SDL_Surface* overlay = video::get_overlay_for_drawing();
  if (!visible_) {
    // Filling the whole surface with 0 removes labels and LEDs drawn earlier; without a surface
    // there is nothing to clear, and the repaint still counts as done.
    if (overlay) SDL_FillRect(overlay, nullptr, 0);
  } else if (time_only_) {
    draw_time(overlay);
  } else {
    draw_full(overlay);
  }
  needs_repaint = false;
  return true;
}

void OverlayScoreboard::draw_full(SDL_Surface* overlay) {
  const overlay_layout& layout = overlay_layout_now();
  for (const overlay_text& l : layout.labels) draw_label(l, layout.outline, overlay);
  for (const overlay_leds& run : layout.leds) draw_leds(digits, run, run.at);
  draw_leds(digits, kCreditLeds, kCreditLeds.at);
}

void OverlayScoreboard::draw_time(SDL_Surface* overlay) {
  const overlay_layout& layout = overlay_layout_now();
  draw_label(layout.time_label, layout.outline, overlay);
  draw_leds(digits, kCreditLeds, layout.time_leds);
}

// Both directions need a repaint: hiding has to clear what is on the overlay, and showing has to
// draw it again. The result tells whether anything changed.
bool OverlayScoreboard::ChangeVisibility(bool visible) {
  if (visible == visible_) return false;
  visible_ = visible;
  needs_repaint = true;
  return true;
}

NullScoreboard* NullScoreboard::Create() { return made_ready(new NullScoreboard); }

// The count runs upward from 1: values 1 to 9 answer true and leave it at 10, where it stays.
// Because it stops there, the Sint8 cannot overflow however often this is polled.
bool NullScoreboard::IsRepaintNeeded() {
  if (null_repaint_countdown > kNullRepaints) return false;
  ++null_repaint_countdown;
  return true;
}

bool NullScoreboard::DoUpdateDigit(Uint32 value, int position) {
  digits[position] = value;
  return true;
}

void drawn_scoreboards_reset() { null_repaint_countdown = 1; }
