// The scoreboards on the host's ports. Neither draws anything; each keeps its output open from
// creation to destruction, and the factory makes them (kinds 3 and 4, scoreboard_collection.h).
//
// HwScoreboard: every digit goes out on the parallel port chosen with "-scoreport" as three port
// writes (parallel_digits.h).
// USBScoreboard: every digit is a three-byte message on the serial line chosen with
// "-usbscoreboard" (usb_link.h), which the game lamps share.
#pragma once
#include "scoreboard/scoreboard.h"
#include "scoreboard/scoreboard_collection.h"

// What both have in common: nothing to draw or show, and deleting is the whole of their deletion.
class HostPortScoreboard : public IScoreboard {
 public:
  void Invalidate() override {}
  bool Repaint() override { return false; }
  bool ChangeVisibility(bool) override { return false; }
  bool IsRepaintNeeded() override { return false; }
  void DeleteInstance() override { delete this; }
};

class HwScoreboard final : public HostPortScoreboard {
 public:
  // Opens the port of that choice (parallel_port.h) and blanks the sixteen digits: 48 port writes.
  // Null when the port cannot be opened.
  static HwScoreboard* Create(Uint32 port);

  // Closes the port.
  ~HwScoreboard() override;

 protected:
  // Stores the code and writes it out.
  bool DoUpdateDigit(Uint32 value, int position) override;

 private:
  HwScoreboard() = default;
};

class USBScoreboard final : public HostPortScoreboard {
 public:
  // Opens the serial line with the "-usbscoreboard" settings and blanks the sixteen digits (of
  // which only the last two reach the line, after the warm-up). Null when the line cannot be used.
  static USBScoreboard* Create();
  // Opens the line; false when the rate is refused, the device does not open, or game type 17 was
  // started with "-fastboot".
  static bool USBInit();
  static void USBShutdown();

  // Closes the line.
  ~USBScoreboard() override;

 protected:
  // Stores the code and sends its message when the line lets it through.
  bool DoUpdateDigit(Uint32 value, int position) override;

 private:
  USBScoreboard();
  // The digit message last built.
  Uint8 message_[3] = {};
};

// The operations the engine registers with set_hardware_scoreboard_hooks: the two Creates and the
// USB line the game lamps share.
hardware_scoreboard_hooks hardware_scoreboard_operations();
