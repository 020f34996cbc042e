// A serial (COM) port on a Linux terminal device: raw 8-bit I/O configured through termios2, so
// that the rates without a B-constant (14400, 56000, 128000, 256000) are set exactly. "COMn" names
// the n-th PC serial port, /dev/ttyS(n-1); a name starting with "/" is the device itself (a USB
// adapter's /dev/ttyUSB0, /dev/ttyACM0, a pseudo-terminal). Reads wait at most their time-out
// (through poll), writes at most a second. Results are small codes: 1 success, negative failure.
//
// The USB scoreboard sends its three-byte messages through one global instance (hw_scoreboards.h).
#pragma once
#include <string>

#include "platform/sdl3.h"

// The modem-control requests; the real ones are TIOCMBIS/TIOCMBIC/TIOCMGET. Tests put in fakes,
// since a pseudo-terminal has no modem lines.
struct serial_modem_ops {
  // Raises or lowers one TIOCM_* line; true on success.
  bool (*set_line)(int fd, int line, bool level);
  // All TIOCM_* line bits; false when they cannot be read.
  bool (*get_lines)(int fd, int* bits);
};

class SerialPort {
 public:
  // Open's results.
  enum : Sint8 {
    open_succeeded = 1,
    not_found = -1,
    open_failed = -2,
    get_settings_failed = -3,
    baud_refused = -4,
    set_settings_failed = -5,
    io_mode_failed = -6,
    data_bits_refused = -7,
    stop_bits_refused = -8,
    parity_refused = -9,
  };
  // Index tables of Open: data bits 5, 6, 7, 8, 16; parity none, even, odd, mark, space; stop bits
  // 1, 1.5, 2.
  enum : unsigned { data_bits_8 = 3, parity_none = 0, stop_bits_1 = 0 };

  SerialPort();
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens and configures the device (closing any device still open first). After a failure past
  // the opening itself the device stays open until Close, as the caller expects.
  Sint8 Open(const char* device, unsigned baud, unsigned data_bits_index, unsigned parity_index,
             unsigned stop_bits_index);
  // False when no device was open.
  bool Close();
  bool is_open() const { return fd_ >= 0; }

  // 1 written, -1 failed (nothing is written while closed). The first failure after each Open is
  // logged.
  Sint8 WriteChar(char byte);
  Sint8 WriteString(const char* text);
  Sint8 WriteBytes(const void* data, unsigned count);

  // 1 a byte arrived within the time-out, 0 time-out, -1 waiting failed, -2 reading failed.
  Sint8 ReadChar(char* byte, unsigned timeout_ms);
  // Bytes read (up to max_bytes, within the time-out), or -1 / -2 as above.
  int ReadBytes(void* buffer, unsigned max_bytes, unsigned timeout_ms);
  // Reads until final_char, waiting without limit: the count stored (final_char included, a 0
  // after it), -3 when max_bytes came without it (no terminator), or -1 / -2. The buffer holds
  // max_bytes + 1 bytes.
  int ReadStringUntil(char* buffer, char final_char, unsigned max_bytes);
  // The same within timeout_ms (0: without limit); 0 when the time ran out (the bytes so far
  // terminated).
  int ReadStringTimeout(char* buffer, char final_char, unsigned max_bytes, unsigned timeout_ms);
  // Discards received, unread bytes.
  bool FlushReceiver();
  // Bytes waiting to be read; -1 when that cannot be known.
  int Available();

  // The line level is remembered whatever the device answers; true when it took the request.
  bool SetDTR(bool level);
  bool SetRTS(bool level);
  bool RaiseDTR() { return SetDTR(true); }
  bool ClearDTR() { return SetDTR(false); }
  bool RaiseRTS() { return SetRTS(true); }
  bool ClearRTS() { return SetRTS(false); }
  bool IsDTR() const { return dtr_state_; }
  bool IsRTS() const { return rts_state_; }
  bool IsCTS();
  bool IsDSR();
  bool IsRI();
  bool IsDCD();

  // Tests: other modem-control requests (null members: the real ones).
  void set_modem_ops(const serial_modem_ops& ops);

 private:
  Sint8 configure(unsigned baud, unsigned data_bits_index, unsigned parity_index, unsigned stop_bits_index);
  bool set_line(int line, bool level);
  bool modem_bit(int line);
  // Waits until the descriptor is ready for `events`; 1 ready, 0 time-out, -1 failure.
  int wait_for(short events, int timeout_ms);
  Sint8 write_failed(const char* reason);
  // Reads one byte within timeout_ms (-1: without limit) into buffer[stored]; 1, 0, -1 or -2.
  Sint8 read_one(char* byte, int timeout_ms);

  bool rts_state_ = true;
  bool dtr_state_ = true;
  int fd_ = -1;
  std::string device_;
  bool write_failure_logged_ = false;
  serial_modem_ops modem_;
};

// The rates the USB scoreboard accepts: Open's fifteen without 128000 and 256000.
bool serial_baud_supported(int baud);
// "COMn" (any case, n at least 1) is /dev/ttyS(n-1); a name starting with "/" is kept; any other
// name gives an empty path.
std::string serial_device_path(const char* name);

// A millisecond stopwatch on the monotonic clock.
class SerialTimer {
 public:
  // The clock's seconds and microseconds; tests give their own.
  using clock_fn = void (*)(Uint32* seconds, Uint32* microseconds);
  explicit SerialTimer(clock_fn clock = nullptr);
  void Start();
  Uint32 ElapsedMs() const;

 private:
  clock_fn clock_;
  Uint32 start_seconds_ = 0;
  Uint32 start_microseconds_ = 0;
};
