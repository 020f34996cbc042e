// The scripted game's score bezel: the values a script hands over (enabled, kind, two players'
// scores and lives, credits, a clear request) and, at each repaint, the scoreboard they reach: made
// at the first repaint after the bezel is enabled, then cleared or rewritten when asked or changed.
#pragma once
#include <cstdint>

#include "platform/sdl3.h"

class IScoreboard;

class score_bezel {
 public:
  // Makes the scoreboard of a scoreboard kind; null when it cannot be made.
  using maker = IScoreboard* (*)(Uint32 kind);
  // Bezel types: 1 the bezel scoreboard, 2 the USB scoreboard, any other the image scoreboard (3
  // also halves the overlay's width).
  static constexpr Uint8 bezel_type = 1, usb_type = 2, half_width_image_type = 3;

  explicit score_bezel(maker make = make_collection) : make_(make) {}
  ~score_bezel() { shutdown(); }
  score_bezel(const score_bezel&) = delete;
  score_bezel& operator=(const score_bezel&) = delete;

  void enable(bool on);
  void set_type(Uint8 type) { type_ = type; }
  void request_clear(bool clear) { clear_ = clear; }
  void twin_score(bool on);
  void set_credits(Uint8 credits);
  // Player 1 or 2; player 2's values are taken only with twin scores on.
  void set_score(int player, Sint32 score);
  void set_lives(int player, Sint8 lives);
  bool enabled() const { return enabled_; }
  Uint8 type() const { return type_; }
  bool twin() const { return twin_; }
  bool changed() const { return changed_; }
  bool clear_requested() const { return clear_; }
  Uint8 credits() const { return credits_; }
  Sint32 score(int player) const { return player == 2 ? score2_ : score1_; }
  Sint8 lives(int player) const { return player == 2 ? lives2_ : lives1_; }

  // The repaint's step. True when it has just made the half-width image scoreboard, for which the
  // game halves its overlay's width and turns the video's scoreboard display off.
  bool repaint();
  // Blanks and deletes the scoreboard (the USB scoreboard's line gets a moment first).
  void shutdown();

  // The code each of a score's six digits gets (digit 0 the highest), and a lives value's code; a
  // negative value writes one code everywhere.
  static void score_codes(Sint32 score, bool usb, Uint32 (&codes)[6]);
  static Uint32 lives_code(Sint8 lives, bool usb);

 private:
  static IScoreboard* make_collection(Uint32 kind);
  void write_values();

  maker make_;
  IScoreboard* scoreboard_ = nullptr;
  bool enabled_ = false;
  Uint8 type_ = 0;
  bool twin_ = false;
  bool changed_ = false;
  bool clear_ = false;
  Uint8 credits_ = 0;
  Sint32 score1_ = 0, score2_ = 0;
  Sint8 lives1_ = 0, lives2_ = 0;
};
