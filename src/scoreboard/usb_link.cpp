#include "scoreboard/usb_link.h"

#include <chrono>
#include <thread>

#include "ground/log.h"

namespace {

// The game whose board shows its own start-up digits on the scoreboard.
constexpr Uint8 game_type_filtered = 17;
// Nothing is sent before this many counted updates.
constexpr Uint32 warm_up_updates = 15;
// Start-up filter: a link up to this rate is slow.
constexpr Uint32 slow_link_max_baud = 19199;
// On a slow link the filter drops this many updates before its late rules apply.
constexpr Uint32 slow_link_dropped = 247400;
// On a fast link the early rules apply up to this count, the release-only rule at the next one.
constexpr Uint32 fast_link_early_last = 43;
constexpr int hold_position = 11, alias_position = 7;
constexpr Uint32 hold_code = 5, release_code = 0, highest_digit_before_end = 11;
constexpr char alias_character = 'a';
constexpr char digit_characters[16] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '-', 'e', 'h', 'l', 'p', ' '};
constexpr Uint32 blank_digit = 15;
constexpr int second_score_first = 6, second_score_last = 11;
// The device settles while the game is being set up: a real sleep of the calling thread.
constexpr std::chrono::milliseconds settle_time{10};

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
  if (code <= 9 || code == blank_digit) ++usb.counted_updates;
  return code < 16 ? digit_characters[code] : ' ';
}

void send(const Uint8 (&message)[3]) {
  if (!usb.started) {
    if (usb.counted_updates < warm_up_updates) return;
    usb.started = true;
  }
  line.WriteBytes(message, 3);
}

void send_code(Uint8 (&message)[3], Uint32 code) {
  message[2] = Uint8(character_of(code));
  send(message);
}

bool is_release(Uint32 code, int position) { return code == release_code && position == hold_position; }
bool ends_filter(Uint32 code, int position) { return code > highest_digit_before_end && position == hold_position; }

// While output is held only the release goes out.
void held(Uint8 (&message)[3], Uint32 code, int position) {
  if (!is_release(code, position)) return;
  usb.hold = false;
  send_code(message, code);
}

// The board's own start-up is over: its second score's digits are blanked straight away.
void end_filter(Uint8 (&message)[3], Uint32 code) {
  usb.startup_filter = false;
  for (int p = second_score_first; p <= second_score_last; ++p) {
    const Uint8 blank[3] = {0, Uint8(p), Uint8(digit_characters[blank_digit])};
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
  if (code == hold_code && position == hold_position) {
    usb.hold = true;
  } else if (usb.hold) {
    held(message, code, position);
  } else if ((code == 12 || code == 14) && position == alias_position) {
    message[2] = alias_character;
    send(message);
  } else {
    send_code(message, code);
  }
}

void filtered(Uint8 (&message)[3], Uint32 code, int position) {
  const Uint32 c = usb.counted_updates;
  if (usb.baud <= slow_link_max_baud) {
    if (c < slow_link_dropped) ++usb.counted_updates;
    else late_rules(message, code, position);
  } else if (c <= fast_link_early_last) {
    fast_early_rules(message, code, position);
  } else if (c == fast_link_early_last + 1) {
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
  if (s.game_type == game_type_filtered) {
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
  const Sint8 opened = line.Open(name.c_str(), s.baud, SerialPort::data_bits_8, SerialPort::parity_none,
                                 SerialPort::stop_bits_1);
  std::this_thread::sleep_for(settle_time);
  if (opened != SerialPort::open_succeeded) {
    LOGE("Failed to open USB device: %s", name.c_str());
    return false;
  }
  line.FlushReceiver();
  LOGI("Opened: %s", name.c_str());
  // A pseudo-terminal or an adapter without modem lines refuses these; the link works without.
  line.SetDTR(false);
  line.SetRTS(s.rts_on);
  usb.connected = true;
  std::this_thread::sleep_for(settle_time);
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
