// The scoreboard interface that game drivers and the script game's score bezel feed: sixteen digit
// positions (0-5 the first player's score, 6-11 the second's, 12 and 13 the players' lives, 14 and
// 15 the credits, or the time in a time-only layout), each holding a code 0-15 (0-9 digits, 10-14
// the glyphs "-", "E", "H", "L", "P", 15 blank). What a code becomes is the concrete class's
// business: pictures on a panel or the overlay, nothing, or bytes on a host port.
//
// Also the scoreboard settings of the command line.
#pragma once
#include "platform/sdl3.h"

class IScoreboard {
 public:
  static constexpr int digit_count = 16;
  static constexpr Uint32 blank_digit = 15;
  static constexpr Uint32 highest_code = 15;

  // Virtual operations, in this order.
  virtual void Invalidate() = 0;
  virtual bool Repaint() = 0;
  virtual bool ChangeVisibility(bool visible) = 0;
  // Refused (false, nothing changes) before Init, for a position outside 0-15 and a code above 15.
  virtual bool UpdateDigit(Uint32 value, int position);
  virtual bool IsRepaintNeeded() = 0;
  // Refused (false, *value untouched) before Init and for a position outside 0-15.
  virtual bool GetDigit(Uint32* value, int position);
  // Destroys the object.
  virtual void DeleteInstance() = 0;
  virtual ~IScoreboard() = default;

  // Blanks every position through UpdateDigit; the object is ready when all sixteen took.
  bool Init();
  void Clear();
  void ClearAndDelete();
  // Digit 0-5 of player 0 or 1.
  bool UpdatePlayerScore(Uint32 digit, Uint32 value, Uint32 player);
  bool UpdatePlayerLives(Uint32 value, Uint32 player);
  // Credit digit 0 or 1.
  bool UpdateCredits(Uint32 which, Uint32 value);

  // The creation mode: with a mode, a 12 stored again at positions 3, 5, 12 or 13 still asks for a
  // repaint. The factory sets it once the object is ready.
  void SetMode(Uint8 mode) { mode_ = mode; }

 protected:
  IScoreboard() = default;
  IScoreboard(const IScoreboard&) = delete;
  IScoreboard& operator=(const IScoreboard&) = delete;

  virtual bool DoUpdateDigit(Uint32 value, int position) = 0;
  virtual bool DoGetDigit(Uint32* value, int position);
  // The drawn scoreboards' way of storing a code: a change asks for a repaint, and on the second
  // player's digits the codes 12 and 14 arriving one after the other combine into 16.
  bool StoreDigit(Uint32 value, int position);

  Uint32 digits[digit_count] = {};
  bool needs_repaint = false;
  Uint8 mode_ = 0;
  bool ok = false;
};

// Scoreboard settings, set by the command line. The type is a bit mask: 1 the parallel-port
// scoreboard ("-scoreboard"), 2 the USB scoreboard ("-usbscoreboard").
enum : Uint8 { SCOREBOARD_PARALLEL = 1, SCOREBOARD_USB = 2 };
Uint8 get_scoreboard_type();
void set_scoreboard_type(Uint8 type);
// 0 the port at 0x378, 1 the port at 0x278, any other value the data address itself.
Uint32 get_scoreboard_port();
void set_scoreboard_port(Uint32 port);
Uint8 get_usb_port();
void set_usb_port(Uint8 port);
Uint32 get_usb_baud();
void set_usb_baud(Uint32 baud);
bool get_usb_rts_on();
void set_usb_rts_on(bool on);
// Back to load-time values: no scoreboard type, port 0, COM0 at 300 baud, RTS off.
void scoreboard_settings_reset();
