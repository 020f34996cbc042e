/*
 * Connects scoreboard digits to the parallel port and the USB serial line. Each Create opens its
 * output before Init, because Init already sends blank digits through DoUpdateDigit, and the
 * destructor closes it again.
 */
#include "scoreboard/hw_scoreboards.h"

#include <algorithm>

#include "video/game_link.h"
#include "scoreboard/parallel_digits.h"
#include "scoreboard/parallel_port.h"
#include "scoreboard/usb_link.h"

HwScoreboard* HwScoreboard::Create(Uint32 port) {
  HwScoreboard* board = new HwScoreboard();
  if (par::init(port) && board->Init()) return board;
  // Deleting the board also runs par::close, so a failed Init does not leave the port open.
  delete board;
  return nullptr;
}

HwScoreboard::~HwScoreboard() { par::close(); }

bool HwScoreboard::DoUpdateDigit(Uint32 value, int position) {
  digits[position] = value;
  write_parallel_digit(value, position);
  return true;
}

USBScoreboard::USBScoreboard() { std::fill(std::begin(digits), std::end(digits), blank_digit); }

USBScoreboard* USBScoreboard::Create() {
  USBScoreboard* board = new USBScoreboard();
  if (USBInit() && board->Init()) return board;
  delete board;
  return nullptr;
}

bool USBScoreboard::USBInit() {
  usb_link_settings settings;
  settings.com_port = get_usb_port();
  settings.baud = get_usb_baud();
  settings.rts_on = get_usb_rts_on();
  settings.device = get_usb_device();
  // With no current game, game_type and fastboot keep the defaults of usb_link_settings.
  if (const video::game_link* game = video::current_game_link()) {
    settings.game_type = game->game_type();
    settings.fastboot = game->fastboot();
  }
  return usb_link::open(settings);
}

void USBScoreboard::USBShutdown() { usb_link::close(); }

USBScoreboard::~USBScoreboard() { USBShutdown(); }

bool USBScoreboard::DoUpdateDigit(Uint32 value, int position) {
  digits[position] = value;
  // The digit is stored first and the update reports success whether or not the message goes out.
  usb_link::send_digit(message_, value, position);
  return true;
}

namespace {
IScoreboard* create_parallel(Uint32 port) { return HwScoreboard::Create(port); }
IScoreboard* create_usb() { return USBScoreboard::Create(); }
}  // namespace

// The order of the values must match the fields of hardware_scoreboard_hooks.
hardware_scoreboard_hooks hardware_scoreboard_operations() {
  return {create_parallel, create_usb, usb_scoreboard_connected, usb_scoreboard_write3};
}
