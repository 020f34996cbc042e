/*
 * Holds the base behaviour of a scoreboard: callers' score, lives and credit updates become
 * positions 0 to 15, UpdateDigit checks them, and the concrete class's DoUpdateDigit stores or
 * sends the code. Init must succeed before the base UpdateDigit and GetDigit accept anything.
 * Because the helpers call the virtual UpdateDigit, a class that overrides it receives their
 * updates too. The command-line settings are kept here as well.
 */
#include "scoreboard/scoreboard.h"

namespace {

// kHP lies above highest_code, so UpdateDigit refuses it from callers; it arises only by combining
// in StoreDigit.
constexpr Uint32 kH = 12, kP = 14, kHP = 16;

bool valid_position(int position) { return position >= 0 && position < IScoreboard::digit_count; }
bool second_player_score(int position) { return position >= 6 && position <= 11; }
// The places where a scoreboard with a mode shows "H" again on every store.
bool h_place(int position) { return position == 3 || position == 5 || position == 12 || position == 13; }

struct settings {
  Uint8 type = 0;
  Uint32 port = 0;
  Uint8 usb_port = 0;
  Uint32 usb_baud = 300;
  bool usb_rts_on = false;
};
settings current;

}  // namespace

bool IScoreboard::UpdateDigit(Uint32 value, int position) {
  if (!ok || value > highest_code || !valid_position(position)) return false;
  return DoUpdateDigit(value, position);
}

bool IScoreboard::GetDigit(Uint32* value, int position) {
  if (!ok || !valid_position(position)) return false;
  return DoGetDigit(value, position);
}

bool IScoreboard::DoGetDigit(Uint32* value, int position) {
  *value = digits[position];
  return true;
}

bool IScoreboard::Init() {
  // Set before the loop because UpdateDigit refuses everything while `ok` is false; it drops back
  // to false if a position fails.
  ok = true;
  bool result = true;
  for (int p = 0; p < digit_count && result; ++p) result = UpdateDigit(blank_digit, p);
  ok = result;
  return result;
}

void IScoreboard::Clear() {
  for (int p = 0; p < digit_count; ++p)
    if (!UpdateDigit(blank_digit, p)) return;
}

void IScoreboard::ClearAndDelete() {
  Clear();
  DeleteInstance();
}

bool IScoreboard::UpdatePlayerScore(Uint32 digit, Uint32 value, Uint32 player) {
  if (digit > 5 || player > 1) return false;
  // Digit 2 of player 1 becomes position 2 + 6 = 8.
  return UpdateDigit(value, int(digit + 6 * player));
}

bool IScoreboard::UpdatePlayerLives(Uint32 value, Uint32 player) {
  if (player > 1) return false;
  return UpdateDigit(value, int(12 + player));
}

bool IScoreboard::UpdateCredits(Uint32 which, Uint32 value) {
  if (which > 1) return false;
  return UpdateDigit(value, int(14 + which));
}

bool IScoreboard::StoreDigit(Uint32 value, int position) {
  Uint32& current_code = digits[position];
  // This asks for a repaint even when the place already holds 12, which the comparison further
  // down would not do.
  if (mode_ != 0 && value == kH && h_place(position)) {
    current_code = kH;
    needs_repaint = true;
    return true;
  }
  if (second_player_score(position)) {
    // The second player's display shows "H" and "P" in one place: 12 and 14 arriving one after
    // the other stay combined until another code arrives.
    if (current_code == kHP && (value == kH || value == kP)) return true;
    // At position 7, 12 followed by 14 is stored as 16; another 12 leaves it at 16, and a
    // following 5 replaces it with 5.
    if ((current_code == kH && value == kP) || (current_code == kP && value == kH)) value = kHP;
  }
  if (value != current_code) {
    current_code = value;
    needs_repaint = true;
  }
  return true;
}

Uint8 get_scoreboard_type() { return current.type; }
void set_scoreboard_type(Uint8 type) { current.type = type; }
Uint32 get_scoreboard_port() { return current.port; }
void set_scoreboard_port(Uint32 port) { current.port = port; }
Uint8 get_usb_port() { return current.usb_port; }
void set_usb_port(Uint8 port) { current.usb_port = port; }
Uint32 get_usb_baud() { return current.usb_baud; }
void set_usb_baud(Uint32 baud) { current.usb_baud = baud; }
bool get_usb_rts_on() { return current.usb_rts_on; }
void set_usb_rts_on(bool on) { current.usb_rts_on = on; }
void scoreboard_settings_reset() { current = settings{}; }
