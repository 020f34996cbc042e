// The Thayer's Quest keyboard in its two forms: host key events, which also carry the volume,
// subtitle, scoreboard, screenshot, score-screen and Alt adjustment keys (never a quit key: the
// front end owns quitting), and the on-screen
// keyboard played with the mouse. Both end in a key code with status bit 5 cleared and a Z80
// interrupt, or in the coin bits of the coin and strobe port.
#include "game/thayers.h"

#include "ldp/ldp.h"
#include "machine/input.h"
#include "platform/sdl3.h"
#include "sound/sound.h"
#include "ground/log.h"
#include "video/aux_bezel.h"
#include "video/layer_controls.h"
#include "scoreboard/scoreboard.h"
#include "video/video_settings.h"

namespace {

constexpr Uint8 key_waiting_n = 0x20;
constexpr Uint8 coin1_bit = 0x10;
constexpr Uint8 coin2_bit = 0x20;
constexpr Uint8 function_key1 = 0x80;
constexpr int coin1_key = 4;
constexpr int coin2_key = 5;
// The host's coin keys hold the coin bits beside the pad's coin buttons and the pointer buttons
// over the on-screen coin keys.
constexpr Uint8 f5_source = held_switches::board_sources, f6_source = held_switches::board_sources + 1;
constexpr int volume_step = 8;
constexpr int volume_max = 64;
constexpr float keyboard_units = 1000.0f;

// Key n of the on-screen keyboard, in keyboard units (0..1000 across each way), bounds inclusive.
}  // namespace

const std::array<thayers::key_rect, thayers::key_count> thayers::on_screen_keys = {{
    {16, 52, 95, 462},    {16, 548, 95, 955},   {900, 52, 982, 462},  {900, 548, 982, 955},  // F1-F4
    {125, 825, 205, 970}, {795, 825, 875, 970},                                              // coins
    {120, 52, 185, 290},  {195, 52, 265, 290},  {275, 52, 340, 290},  {350, 52, 415, 290},   // 1-4
    {425, 52, 495, 290},  {505, 52, 570, 290},  {580, 52, 645, 290},  {655, 52, 725, 290},   // 5-8
    {735, 52, 800, 290},  {810, 52, 880, 290},                                               // 9, 0
    {155, 585, 225, 765}, {540, 790, 610, 975}, {390, 790, 455, 975}, {310, 585, 380, 765},  // A-D
    {275, 380, 340, 560}, {390, 585, 455, 765}, {465, 585, 530, 765}, {540, 585, 610, 765},  // E-H
    {655, 380, 725, 560}, {620, 585, 690, 765}, {700, 585, 765, 765}, {775, 585, 845, 765},  // I-L
    {700, 790, 765, 975}, {620, 790, 690, 975}, {735, 380, 800, 560}, {810, 380, 880, 560},  // M-P
    {120, 380, 185, 560}, {350, 380, 415, 560}, {235, 585, 300, 765}, {425, 380, 495, 560},  // Q-T
    {580, 380, 645, 560}, {465, 790, 530, 975}, {195, 380, 265, 560}, {310, 790, 380, 975},  // U-X
    {505, 380, 570, 560}, {235, 790, 300, 975},                                              // Y, Z
}};

namespace {

// What an on-screen key enters: F1-F4, then digits 1-9 and 0, then the letters.
Uint8 code_of_key(int key) {
  if (key < coin1_key) return Uint8(function_key1 + key);
  if (key == 15) return '0';
  if (key < 15) return Uint8('1' + (key - 6));
  return Uint8('A' + (key - 16));
}

Uint16 to_keyboard_units(Uint16 at, Sint32 origin, Sint32 extent) {
  if (at <= origin || extent <= 0) return 0;
  return Uint16(Sint32(keyboard_units / float(extent) * float(Sint32(at) - origin)));
}

}  // namespace


void thayers::enter_key(Uint8 code) {
  key_code_ = code;
  status_ &= Uint8(~key_waiting_n);
  raise_z80_irq();
}

void thayers::alt_step(Sint32 key) {
  if (!alt_held) return;
  video::handle_keypad(key, Sint32(alt_last_key), true);
  alt_last_key = Uint32(key);
}

void thayers::coin_down(Uint8 source, Uint8 bit) { held_.press_low({source, 0, bit}, coin_port_); }
void thayers::coin_up(Uint8 source) { held_.release_low(source, coin_port_); }

void thayers::process_keydown(Sint32 key) {
  key_seen_ = true;
  if (key >= SDLK_a && key <= SDLK_z) {
    enter_key(Uint8(key - 0x20));
    return;
  }
  if (key >= SDLK_0 && key <= SDLK_9) {
    enter_key(Uint8(key));
    return;
  }
  switch (key) {
    case SDLK_F1:
    case SDLK_F2:
    case SDLK_F3:
    case SDLK_F4: enter_key(Uint8(function_key1 + (key - SDLK_F1))); break;
    case SDLK_F5: coin_down(f5_source, coin1_bit); break;
    case SDLK_F6: coin_down(f6_source, coin2_bit); break;
    case SDLK_F9:
    case SDLK_F10: break;  // they act on release
    case SDLK_F12:
      if (active_player) active_player->request_screenshot();
      break;
    case SDLK_HOME: next_score_screen(); break;
    case SDLK_PAGEUP:
      if (sound::is_enabled()) {
        if (speech_volume_ < volume_max) speech_volume_ += volume_step;
        sound::set_chip_nonvldp_volume(unsigned(speech_volume_));
      }
      break;
    case SDLK_PAGEDOWN:
      if (sound::is_enabled()) {
        if (speech_volume_ > 0) speech_volume_ -= volume_step;
        sound::set_chip_nonvldp_volume(unsigned(speech_volume_));
      }
      break;
    default:
      LOGD("THAYERS: Unhandled keypress: %x", unsigned(key));
      alt_step(key);
      if (key == SDLK_LALT || key == SDLK_RALT) alt_held = true;
      return;
  }
  alt_step(key);
}

void thayers::process_keyup(Sint32 key) {
  switch (key) {
    case SDLK_F5: coin_up(f5_source); break;
    case SDLK_F6: coin_up(f6_source); break;
    case SDLK_F9:
      if (speech_on_) subtitles_on_ = !subtitles_on_;
      break;
    case SDLK_F10:
      if (key_seen_ && scoreboard_toggle_allowed_) {
        scoreboard_visible_ = !scoreboard_visible_;
        if (scoreboard_) {
          scoreboard_->ChangeVisibility(scoreboard_visible_);
          overlay_needs_update = overlay_needs_update || scoreboard_->IsRepaintNeeded();
        }
      }
      break;
    case SDLK_LALT:
    case SDLK_RALT:
      alt_held = false;
      key_seen_ = false;
      return;
    default: break;
  }
  key_seen_ = false;
  if (alt_held) alt_last_key = 0;
}

void thayers::OnMouseMotion(Uint16 x, Uint16 y, Sint16, Sint16, Sint8) {
  pointer_x_ = to_keyboard_units(x, keyboard_rect_.x, keyboard_rect_.w);
  pointer_y_ = to_keyboard_units(y, keyboard_rect_.y, keyboard_rect_.h);
}

int thayers::key_under_pointer() const {
  for (int key = 0; key < key_count; ++key) {
    const key_rect& r = keys_[size_t(key)];
    if (r.x1 <= pointer_x_ && pointer_x_ <= r.x2 && r.y1 <= pointer_y_ && pointer_y_ <= r.y2) return key;
  }
  return -1;
}

// The on-screen keyboard needs the bezel picture it is drawn on, upright; the pointer cursor
// shows once it is set up.
bool thayers::set_up_on_screen_keyboard() {
  if (keyboard_set_up_) return true;
  if (!video::has_aux_bezel() || video::get_rotate() != 0.0f) {
    mouse_enabled = false;
    return false;
  }
  cursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_POINTER);
  if (cursor_) SDL_SetCursor(cursor_);
  SDL_ShowCursor();
  const SDL_Rect r = video::get_aux_bezel_rect();
  keyboard_rect_ = {r.x, r.y, r.w, r.h};
  keyboard_set_up_ = true;
  return true;
}

void thayers::input_enable(Uint8 input, Sint8) {
  // The pad's coin and start buttons are the board's coin keys and its first function key.
  switch (input) {
    case SWITCH_COIN1: coin_down(input, coin1_bit); return;
    case SWITCH_COIN2: coin_down(input, coin2_bit); return;
    case SWITCH_START1: enter_key(function_key1); return;
    default: break;
  }
  if (!set_up_on_screen_keyboard()) return;
  if (input != SWITCH_BUTTON1 && input != SWITCH_BUTTON3) return;
  const int key = key_under_pointer();
  if (key == coin1_key) coin_down(input, coin1_bit);
  if (key == coin2_key) coin_down(input, coin2_bit);
}

void thayers::input_disable(Uint8 input, Sint8) {
  switch (input) {
    case SWITCH_COIN1:
    case SWITCH_COIN2: coin_up(input); return;
    case SWITCH_START1: return;
    default: break;
  }
  if (input != SWITCH_BUTTON1 && input != SWITCH_BUTTON3) return;
  // A coin key pressed with this button comes up with it, wherever the pointer has moved since.
  coin_up(input);
  const int key = key_under_pointer();
  if (key < 0) return;
  if (key != coin1_key && key != coin2_key) enter_key(code_of_key(key));
  sound::play_sample(0);
}
