/*
 * Collects a game's scores, lives and credits and sends them to a scoreboard only at a repaint.
 * The setters store a value and mark a change; repaint first makes the scoreboard, and later calls
 * either clear it or write all values as digit codes. The scoreboard's kind is fixed when it is
 * made, while the digit codes and the shutdown pause follow the type set at that moment.
 */
#include "script/score_bezel.h"

#include <chrono>
#include <thread>

#include "scoreboard/scoreboard_collection.h"

namespace {

// The USB scoreboard's line gets this long before its digits are blanked at shutdown.
constexpr std::chrono::nanoseconds usb_settle_time{300000};

// The code a negative value writes into every digit of its field.
Uint32 negative_code(Sint32 value, bool usb) {
  // Only -3 depends on the scoreboard, and values below -5 fall to code 0.
  switch (value) {
    case -1: return 15;
    case -2: return 10;
    case -3: return usb ? 15 : 11;
    case -4: return 12;
    case -5: return 13;
    default: return 0;
  }
}

}  // namespace

IScoreboard* score_bezel::make_collection(Uint32 kind) {
  ScoreboardCollection* collection = ScoreboardCollection::Create(nullptr, false, 0, 0);
  if (collection) ScoreboardCollection::AddType(collection, kind);
  return collection;
}

void score_bezel::enable(bool on) {
  enabled_ = on;
  // Switching on forces the values held so far to be written; switching off drops a pending write.
  changed_ = on;
}

void score_bezel::twin_score(bool on) {
  twin_ = on;
  // write_values skips player 2 from now on, so the old digits would stay on show without a clear.
  if (!on) clear_ = true;
  changed_ = true;
}

void score_bezel::set_credits(Uint8 credits) {
  credits_ = credits;
  changed_ = true;
}

void score_bezel::set_score(int player, Sint32 score) {
  if (player == 2 && !twin_) return;
  (player == 1 ? score1_ : score2_) = score;
  changed_ = true;
}

void score_bezel::set_lives(int player, Sint8 lives) {
  if (player == 2 && !twin_) return;
  (player == 1 ? lives1_ : lives2_) = lives;
  changed_ = true;
}

bool score_bezel::repaint() {
  if (!enabled_) return false;
  if (!scoreboard_) {
    const Uint32 kind = type_ == bezel_type ? SCOREBOARD_KIND_BEZEL
                        : type_ == usb_type ? SCOREBOARD_KIND_USB
                                            : SCOREBOARD_KIND_IMAGE;
    scoreboard_ = make_(kind);
    // A failed attempt switches the bezel off, so it is not tried again until enable is called.
    // After a success, a pending change stays marked and is written at the next repaint.
    if (!scoreboard_) enabled_ = false;
    return scoreboard_ && type_ == half_width_image_type;
  }
  // A clear goes before a pending change and drops it, so values appear again only after another
  // change is marked.
  if (clear_) {
    scoreboard_->Clear();
    clear_ = false;
    scoreboard_->Repaint();
    changed_ = false;
  } else if (changed_) {
    write_values();
    scoreboard_->Repaint();
    changed_ = false;
  }
  return false;
}

void score_bezel::score_codes(Sint32 score, bool usb, Uint32 (&codes)[6]) {
  for (int digit = 5; digit >= 0; --digit) {
    // A score of 1234 gives 0, 0, 1, 2, 3, 4, and 1234567 keeps only its low six digits. A
    // negative score is not divided, so each place gets the same code.
    codes[digit] = score < 0 ? negative_code(score, usb) : Uint32(score % 10);
    if (score >= 0) score /= 10;
  }
}

Uint32 score_bezel::lives_code(Sint8 lives, bool usb) {
  return lives < 0 ? negative_code(lives, usb) : Uint32(lives % 10);
}

void score_bezel::write_values() {
  const bool usb = type_ == usb_type;
  auto write_player = [&](Sint32 score, Sint8 lives, Uint32 player) {
    Uint32 codes[6];
    score_codes(score, usb, codes);
    for (Uint32 digit = 6; digit-- > 0;) scoreboard_->UpdatePlayerScore(digit, codes[digit], player);
    scoreboard_->UpdatePlayerLives(lives_code(lives, usb), player);
  };
  write_player(score1_, lives1_, 0);
  if (twin_) write_player(score2_, lives2_, 1);
  // Position 1 takes the units and 0 the tens: 37 credits write 7 and then 3, and 137 write the
  // same.
  scoreboard_->UpdateCredits(1, credits_ % 10);
  scoreboard_->UpdateCredits(0, (credits_ / 10) % 10);
}

void score_bezel::shutdown() {
  if (type_ == usb_type && scoreboard_) std::this_thread::sleep_for(usb_settle_time);
  if (!scoreboard_) return;
  scoreboard_->ClearAndDelete();
  // The null pointer makes a second shutdown, such as the destructor's, do nothing, and lets a
  // repaint make a new scoreboard if the bezel is still enabled.
  scoreboard_ = nullptr;
}
