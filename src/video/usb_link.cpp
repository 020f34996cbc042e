#include "video/usb_link.h"

#include <chrono>
#include <thread>

#include "startup/ground/log.h"

namespace {

// The game whose board shows its own start-up digits on the scoreboard.
constexpr Uint8 GAME_TYPE_FILTERED = 17;
// Nothing is sent before this many counted updates.
constexpr Uint32 WARM_UP_UPDATES = 15;
// Start-up filter: a link up to this rate is slow.
constexpr Uint32 SLOW_LINK_MAX_BAUD = 19199;
// On a slow link the filter drops this many updates before its late rules apply.
constexpr Uint32 SLOW_LINK_DROPPED = 247400;
// On a fast link the early rules apply up to this count, the release-only rule at the next one.
constexpr Uint32 FAST_LINK_EARLY_LAST = 43;
constexpr int HOLD_POSITION = 11, ALIAS_POSITION = 7;
constexpr Uint32 HOLD_CODE = 5, RELEASE_CODE = 0, HIGHEST_DIGIT_BEFORE_END = 11;
constexpr char ALIAS_CHARACTER = 'a';
constexpr char CHARACTERS[16] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '-', 'e', 'h', 'l', 'p', ' '};
constexpr Uint32 BLANK = 15;
constexpr int SECOND_SCORE_FIRST = 6, SECOND_SCORE_LAST = 11;
// The device settles while the game is being set up: a real sleep of the calling thread.
constexpr std::chrono::milliseconds SETTLE_TIME{10};

struct link_state {
  bool connected = false;
  bool startup_filter = false;
  Uint32 counted_updates = 0;
  bool hold = false;
  bool started = false;
  Uint32 baud = 300;
  std::string device;  // the "-usbscoreboard" device path
};

link_state usb;
SerialPort line;

// Digits and the blank count towards the warm-up; the glyphs do not.
char character_of(Uint32 code) {
  if (code <= 9 || code == BLANK) ++usb.counted_updates;
  return code < 16 ? CHARACTERS[code] : ' ';
}

void send(const Uint8 (&message)[3]) {
  if (!usb.started) {
    if (usb.counted_updates < WARM_UP_UPDATES) return;
    usb.started = true;
  }
  line.WriteBytes(message, 3);
}

void send_code(Uint8 (&message)[3], Uint32 code) {
  message[2] = Uint8(character_of(code));
  send(message);
}

bool is_release(Uint32 code, int position) { return code == RELEASE_CODE && position == HOLD_POSITION; }
bool ends_filter(Uint32 code, int position) { return code > HIGHEST_DIGIT_BEFORE_END && position == HOLD_POSITION; }

// While output is held only the release goes out.
void held(Uint8 (&message)[3], Uint32 code, int position) {
  if (!is_release(code, position)) return;
  usb.hold = false;
  send_code(message, code);
}

// The board's own start-up is over: its second score's digits are blanked straight away.
void end_filter(Uint8 (&message)[3], Uint32 code) {
  usb.startup_filter = false;
  for (int p = SECOND_SCORE_FIRST; p <= SECOND_SCORE_LAST; ++p) {
    const Uint8 blank[3] = {0, Uint8(p), Uint8(CHARACTERS[BLANK])};
    line.WriteBytes(blank, 3);
  }
  if (!usb.hold) send_code(message, code);
}

void late_rules(Uint8 (&message)[3], Uint32 code, int position) {
  if (ends_filter(code, position)) end_filter(message, code);
  else if (usb.hold) held(message, code, position);
  else send_code(message, code);
}

void fast_early_rules(Uint8 (&message)[3], Uint32 code, int position) {
  if (code == HOLD_CODE && position == HOLD_POSITION) {
    usb.hold = true;
  } else if (usb.hold) {
    held(message, code, position);
  } else if ((code == 12 || code == 14) && position == ALIAS_POSITION) {
    message[2] = ALIAS_CHARACTER;
    send(message);
  } else {
    send_code(message, code);
  }
}

void filtered(Uint8 (&message)[3], Uint32 code, int position) {
  const Uint32 c = usb.counted_updates;
  if (usb.baud <= SLOW_LINK_MAX_BAUD) {
    if (c < SLOW_LINK_DROPPED) ++usb.counted_updates;
    else late_rules(message, code, position);
  } else if (c <= FAST_LINK_EARLY_LAST) {
    fast_early_rules(message, code, position);
  } else if (c == FAST_LINK_EARLY_LAST + 1) {
    if (usb.hold) held(message, code, position);
    else send_code(message, code);
  } else {
    late_rules(message, code, position);
  }
}

std::string device_name(const usb_link_settings& s) {
  return s.device.empty() ? string_printf("COM%d", int(s.com_port)) : s.device;
}

}  // namespace

namespace usb_link {

bool open(const usb_link_settings& s) {
  if (s.game_type == GAME_TYPE_FILTERED) {
    if (s.fastboot) return false;
    usb.startup_filter = true;
  }
  if (!serial_baud_supported(int(s.baud))) {
    LOGE("Aborting: Unsupported BAUD rate: %u", s.baud);
    return false;
  }
  LOGI("Setting BAUD rate: %u", s.baud);
  usb.baud = s.baud;
  const std::string name = device_name(s);
  const Sint8 opened = line.Open(name.c_str(), s.baud, SerialPort::DATA_BITS_8, SerialPort::PARITY_NONE,
                                 SerialPort::STOP_BITS_1);
  std::this_thread::sleep_for(SETTLE_TIME);
  if (opened != SerialPort::OPENED) {
    LOGE("Failed to open USB device: %s", name.c_str());
    return false;
  }
  line.FlushReceiver();
  LOGI("Opened: %s", name.c_str());
  // A pseudo-terminal or an adapter without modem lines refuses these; the link works without.
  line.SetDTR(false);
  line.SetRTS(s.rts_on);
  usb.connected = true;
  std::this_thread::sleep_for(SETTLE_TIME);
  line.FlushReceiver();
  return true;
}

void close() {
  if (usb.connected) {
    usb.connected = false;
    LOGI("Shutting down serial");
    line.FlushReceiver();
  }
  line.Close();
}

void send_digit(Uint8 (&message)[3], Uint32 code, int position) {
  message[0] = 0;
  message[1] = Uint8(position);
  message[2] = 0;
  if (usb.startup_filter) filtered(message, code, position);
  else send_code(message, code);
}

SerialPort& port() { return line; }

void reset() {
  line.Close();
  line.set_modem_ops({});
  line.SetDTR(true);
  line.SetRTS(true);
  usb = link_state{};
}

}  // namespace usb_link

bool usb_scoreboard_connected() { return usb.connected; }

int usb_scoreboard_write3(const Uint8* message) { return line.WriteBytes(message, 3); }

void set_usb_device(const std::string& path) { usb.device = path; }
const std::string& get_usb_device() { return usb.device; }
