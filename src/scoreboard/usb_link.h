// The serial line of the USB scoreboard: one per run, shared by every USB scoreboard and by the
// game lamps. Each message is three bytes: {0, position, character} for a digit, {1, 1, lamp bits}
// for the lamps. Nothing goes out before the fifteenth counted digit update of the run, so a fresh
// scoreboard's sixteen blanks put only 00 0E 20 and 00 0F 20 on the line. For the one game whose
// board shows its own start-up digits (game type 17), a start-up filter drops or rewrites digit
// messages until position 11 receives a code above 11.
#pragma once
#include <string>

#include "platform/sdl3.h"
#include "scoreboard/serial_port.h"

struct usb_link_settings {
  Uint8 com_port = 0;   // "COMn" when no device path is given
  Uint32 baud = 300;
  bool rts_on = false;
  std::string device;  // a device path given instead of the COM port, else empty
  Uint8 game_type = 0;
  bool fastboot = false;
};

namespace usb_link {

// Opens the line: checks the rate, opens the port at 8N1, drops what the device sent, lowers DTR
// and sets RTS as asked. False (with a line logged, except for the "-fastboot" conflict of game
// type 17, which its driver reports) when the link cannot be used.
bool open(const usb_link_settings& settings);
// Closes the line (also after a failed open).
void close();
// Builds {0, position, character} into `message` and sends it when the warm-up and the start-up
// filter let it through.
void send_digit(Uint8 (&message)[3], Uint32 code, int position);

SerialPort& port();
// Back to load-time values: the line closed, no filter, nothing counted or sent.
void reset();

}  // namespace usb_link

bool usb_scoreboard_connected();
// 1 written, -1 failed.
int usb_scoreboard_write3(const Uint8* message);

// "-usbscoreboard" given a device path instead of "COM n".
void set_usb_device(const std::string& path);
const std::string& get_usb_device();
