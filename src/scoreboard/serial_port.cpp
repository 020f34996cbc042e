// termios2 (asm/termbits.h) instead of <termios.h>: it sets any rate exactly with BOTHER. The two
// headers cannot meet in one file, so nothing here includes <termios.h>.
#include "scoreboard/serial_port.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <strings.h>

#include "ground/log.h"
#include "ground/wall_clock.h"

namespace {

struct rate {
  unsigned baud;
  // For BOTHER the kernel takes the rate from the numeric speed fields, which configure fills in
  // for every rate.
  unsigned code;  // the termios speed code; BOTHER for a rate without one
};
constexpr rate open_rates[] = {
    {110, B110},     {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},   {9600, B9600},     {14400, BOTHER},   {19200, B19200},   {38400, B38400},
    {56000, BOTHER}, {57600, B57600},   {115200, B115200}, {128000, BOTHER},  {256000, BOTHER},
};
// Open accepts these two rates, but serial_baud_supported answers false for them.
constexpr unsigned scoreboard_refused[] = {128000, 256000};
// Indexed by data_bits_index: index 3 means 8 bits. Index 4 passes the range check, but its 16
// bits are then refused as a setting.
constexpr unsigned data_bits_table[] = {5, 6, 7, 8, 16};
constexpr unsigned parity_count = 5, stop_bits_count = 3;
enum : unsigned { parity_even = 1, parity_odd = 2, parity_mark = 3, parity_space = 4 };
enum : unsigned { stop_bits_1_5 = 1, stop_bits_2 = 2 };
// A write that cannot go on for this long has failed (a stalled device never blocks the game).
constexpr int write_timeout_ms = 1000;

const rate* find_rate(unsigned baud) {
  for (const rate& r : open_rates)
    if (r.baud == baud) return &r;
  return nullptr;
}

tcflag_t size_flag(unsigned bits) {
  switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

tcflag_t parity_flags(unsigned index) {
  switch (index) {
    case parity_even: return PARENB;
    case parity_odd: return PARENB | PARODD;
    // CMSPAR makes the parity bit constant: with PARODD it is 1 (mark), without it 0 (space).
    case parity_mark: return PARENB | CMSPAR | PARODD;
    case parity_space: return PARENB | CMSPAR;
    default: return 0;
  }
}

bool ioctl_set_line(int fd, int line, bool level) {
  int bits = line;
  // TIOCMBIS and TIOCMBIC touch only the lines named in `bits`, so changing DTR leaves RTS alone.
  return ioctl(fd, level ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}
bool ioctl_get_lines(int fd, int* bits) { return ioctl(fd, TIOCMGET, bits) == 0; }
constexpr serial_modem_ops real_modem = {ioctl_set_line, ioctl_get_lines};

void monotonic_clock(Uint32* seconds, Uint32* microseconds) {
  const uint64_t now_us = wall_clock::now_ns() / 1000u;
  *seconds = Uint32(now_us / 1'000'000u);
  *microseconds = Uint32(now_us % 1'000'000u);
}

// These errors mean that no such device is there; others, such as missing permission, are reported
// as open_failed.
bool open_failure_is_missing(int error) { return error == ENOENT || error == ENODEV || error == ENXIO; }

}  // namespace

SerialPort::SerialPort() : modem_(real_modem) {}

SerialPort::~SerialPort() {
  if (is_open()) Close();
}

void SerialPort::set_modem_ops(const serial_modem_ops& ops) {
  // Each operation falls back on its own, so a caller may replace just one of the two.
  modem_.set_line = ops.set_line ? ops.set_line : real_modem.set_line;
  modem_.get_lines = ops.get_lines ? ops.get_lines : real_modem.get_lines;
}

Sint8 SerialPort::Open(const char* device, unsigned baud, unsigned data_bits_index, unsigned parity_index,
                       unsigned stop_bits_index) {
  if (is_open()) Close();
  const std::string path = serial_device_path(device);
  if (path.empty()) return not_found;
  // Non-blocking from the start: opening a serial line must not wait for its carrier.
  fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return open_failure_is_missing(errno) ? not_found : open_failed;
  device_ = path;
  // Each new opening may log one write failure again.
  write_failure_logged_ = false;
  ioctl(fd_, TIOCEXCL);  // no one else opens the line while we hold it
  return configure(baud, data_bits_index, parity_index, stop_bits_index);
}

Sint8 SerialPort::configure(unsigned baud, unsigned data_bits_index, unsigned parity_index, unsigned stop_bits_index) {
  termios2 settings{};
  // The current settings are read first so that flags not changed below keep their values.
  if (ioctl(fd_, TCGETS2, &settings) != 0) return get_settings_failed;
  const rate* r = find_rate(baud);
  if (!r) return baud_refused;
  if (data_bits_index >= std::size(data_bits_table)) return data_bits_refused;
  if (stop_bits_index >= stop_bits_count) return stop_bits_refused;
  if (parity_index >= parity_count) return parity_refused;
  const unsigned bits = data_bits_table[data_bits_index];
  // A UART sends 5 to 8 data bits, and one and a half stop bits only with 5 of them (where two
  // are asked for).
  if (bits == 16 || (stop_bits_index == stop_bits_1_5 && bits != 5)) return set_settings_failed;

  // Raw bytes both ways: no echo, no line editing, no translation of any byte.
  settings.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  settings.c_oflag &= ~tcflag_t(OPOST);
  settings.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // The fields are cleared before new bits are added, or old size and speed bits would mix with
  // them. With the input speed field at zero, Linux uses the output rate for input as well.
  settings.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CBAUD | (CBAUD << IBSHIFT));
  // CLOCAL makes the line ignore the carrier signal, and CREAD turns the receiver on.
  settings.c_cflag |= CLOCAL | CREAD | size_flag(bits) | parity_flags(parity_index) | r->code;
  if (stop_bits_index != 0) settings.c_cflag |= CSTOPB;
  settings.c_ispeed = settings.c_ospeed = baud;
  // One waiting byte is enough for poll to report the line as readable.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  if (ioctl(fd_, TCSETS2, &settings) != 0) return set_settings_failed;

  // Reads and writes wait through poll with their own time-outs.
  const int flags = fcntl(fd_, F_GETFL);
  if (flags < 0 || fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0) return io_mode_failed;
  return open_succeeded;
}

bool SerialPort::Close() {
  if (!is_open()) return false;
  // Gives up the exclusive hold taken in Open before the descriptor goes.
  ioctl(fd_, TIOCNXCL);
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  return closed;
}

// Answers 1 when poll reports something, 0 after the time-out and -1 on failure. A negative
// timeout_ms waits without limit. An interrupted poll starts again with the full time-out.
int SerialPort::wait_for(short events, int timeout_ms) {
  pollfd p{fd_, events, 0};
  for (;;) {
    const int r = poll(&p, 1, timeout_ms);
    if (r >= 0) return r > 0 ? 1 : 0;
    if (errno != EINTR) return -1;
  }
}

// Logs only the first failure of an opening, so a dead device does not fill the log with one line
// per write.
Sint8 SerialPort::write_failed(const char* reason) {
  if (!write_failure_logged_) LOGE("Writing to serial port %s failed: %s", device_.c_str(), reason);
  write_failure_logged_ = true;
  return -1;
}

// Answers 1 once all bytes are handed over, -1 otherwise; a count of 0 succeeds without a write.
// Short writes are continued: if 4 of 10 bytes go out, the next write starts at byte 4 with 6
// left.
Sint8 SerialPort::WriteBytes(const void* data, unsigned count) {
  if (!is_open()) return -1;
  const char* bytes = static_cast<const char*>(data);
  unsigned sent = 0;
  while (sent < count) {
    const ssize_t n = write(fd_, bytes + sent, count - sent);
    if (n > 0) {
      sent += unsigned(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      // The output buffer is full. The time limit applies to each stall, not to the whole message.
      const int ready = wait_for(POLLOUT, write_timeout_ms);
      if (ready == 0) return write_failed("the device took nothing for a second");
      if (ready < 0) return write_failed(std::strerror(errno));
    } else {
      return write_failed(n == 0 ? "nothing written" : std::strerror(errno));
    }
  }
  return 1;
}

Sint8 SerialPort::WriteChar(char byte) { return WriteBytes(&byte, 1); }
Sint8 SerialPort::WriteString(const char* text) { return WriteBytes(text, unsigned(std::strlen(text))); }

// The common step of the read functions: 1 for a byte stored, 0 for none in time, -1 when waiting
// failed, -2 for a closed port or a failed read.
Sint8 SerialPort::read_one(char* byte, int timeout_ms) {
  if (!is_open()) return -2;
  const int ready = wait_for(POLLIN, timeout_ms);
  if (ready <= 0) return Sint8(ready);
  const ssize_t n = read(fd_, byte, 1);
  if (n == 1) return 1;
  // EAGAIN after a successful poll means that the byte is not there after all, which counts as
  // nothing received. End of file gives -2.
  return n < 0 && errno == EAGAIN ? 0 : -2;
}

Sint8 SerialPort::ReadChar(char* byte, unsigned timeout_ms) {
  // Without the limit, a time-out above INT32_MAX could turn negative, which poll takes as waiting
  // for ever.
  return read_one(byte, int(std::min<unsigned>(timeout_ms, INT32_MAX)));
}

// The time-out covers the whole call, and the result is the number of bytes stored, possibly fewer
// than max_bytes. A time-out of 0 returns 0 without reading.
int SerialPort::ReadBytes(void* buffer, unsigned max_bytes, unsigned timeout_ms) {
  char* out = static_cast<char*>(buffer);
  SerialTimer timer;
  timer.Start();
  unsigned stored = 0;
  while (stored < max_bytes) {
    const Uint32 elapsed = timer.ElapsedMs();
    if (elapsed >= timeout_ms) break;
    // Each read gets only the time left: with a time-out of 100 and 30 ms gone, it waits at most
    // 70.
    const Sint8 r = read_one(out + stored, int(std::min<Uint32>(timeout_ms - elapsed, INT32_MAX)));
    // An error replaces the count, though bytes stored earlier remain in the buffer.
    if (r < 0) return r;
    if (r == 1) ++stored;
  }
  return int(stored);
}

// Waits without limit for each byte. The final character is stored and counted, and a zero follows
// it, so the buffer needs room for max_bytes + 1. When max_bytes arrive without the final
// character the result is -3 and no zero is written.
int SerialPort::ReadStringUntil(char* buffer, char final_char, unsigned max_bytes) {
  unsigned stored = 0;
  while (stored < max_bytes) {
    const Sint8 r = read_one(buffer + stored, -1);
    if (r < 0) return r;
    if (r == 1 && buffer[stored++] == final_char) {
      buffer[stored] = 0;
      return int(stored);
    }
  }
  return -3;
}

int SerialPort::ReadStringTimeout(char* buffer, char final_char, unsigned max_bytes, unsigned timeout_ms) {
  // Here a time-out of 0 means no limit, unlike in ReadBytes.
  if (timeout_ms == 0) return ReadStringUntil(buffer, final_char, max_bytes);
  SerialTimer timer;
  timer.Start();
  unsigned stored = 0;
  while (stored < max_bytes) {
    const Uint32 elapsed = timer.ElapsedMs();
    if (timeout_ms > elapsed) {
      const Sint8 r = read_one(buffer + stored, int(std::min<Uint32>(timeout_ms - elapsed, INT32_MAX)));
      if (r < 0) return r;
      if (r == 1 && buffer[stored++] == final_char) {
        buffer[stored] = 0;
        return int(stored);
      }
    }
    // On time-out the text received so far is ended with a zero, but the result is 0, not its
    // length. When the elapsed time equals the time-out exactly, the loop goes round again until
    // the next millisecond.
    if (timer.ElapsedMs() > timeout_ms) {
      buffer[stored] = 0;
      return 0;
    }
  }
  return -3;
}

// TCIFLUSH drops only input not yet read; bytes waiting to be sent stay.
bool SerialPort::FlushReceiver() { return is_open() && ioctl(fd_, TCFLSH, TCIFLUSH) == 0; }

int SerialPort::Available() {
  int waiting = 0;
  // Zero means that nothing is waiting; -1 means a closed port or a failed query.
  return is_open() && ioctl(fd_, FIONREAD, &waiting) == 0 ? waiting : -1;
}

bool SerialPort::set_line(int line, bool level) { return is_open() && modem_.set_line(fd_, line, level); }

bool SerialPort::SetDTR(bool level) {
  // Records the requested level even when the port is closed or the change fails; the result tells
  // whether the line was set.
  dtr_state_ = level;
  return set_line(TIOCM_DTR, level);
}

bool SerialPort::SetRTS(bool level) {
  rts_state_ = level;
  return set_line(TIOCM_RTS, level);
}

bool SerialPort::modem_bit(int line) {
  int bits = 0;
  // False can mean a low line, a closed port or a failed query.
  return is_open() && modem_.get_lines(fd_, &bits) && (bits & line) != 0;
}

bool SerialPort::IsCTS() { return modem_bit(TIOCM_CTS); }
bool SerialPort::IsDSR() { return modem_bit(TIOCM_DSR); }
bool SerialPort::IsRI() { return modem_bit(TIOCM_RI); }
bool SerialPort::IsDCD() { return modem_bit(TIOCM_CD); }

bool serial_baud_supported(int baud) {
  if (baud <= 0 || !find_rate(unsigned(baud))) return false;
  return std::find(std::begin(scoreboard_refused), std::end(scoreboard_refused), unsigned(baud)) ==
         std::end(scoreboard_refused);
}

std::string serial_device_path(const char* name) {
  if (!name) return {};
  if (name[0] == '/') return name;
  if (strncasecmp(name, "COM", 3) != 0) return {};
  const char* digits = name + 3;
  const std::size_t length = std::strlen(digits);
  // Three digits at most keep the number small enough for atoi, and the digit check refuses signs
  // and trailing text.
  if (length == 0 || length > 3 || std::strspn(digits, "0123456789") != length) return {};
  const int number = std::atoi(digits);
  if (number < 1) return {};
  // COM names count from 1 and ttyS devices from 0: "com12" becomes /dev/ttyS11, while "COM0" was
  // refused above.
  return "/dev/ttyS" + std::to_string(number - 1);
}

SerialTimer::SerialTimer(clock_fn clock) : clock_(clock ? clock : monotonic_clock) {}

void SerialTimer::Start() { clock_(&start_seconds_, &start_microseconds_); }

Uint32 SerialTimer::ElapsedMs() const {
  Uint32 seconds = 0, microseconds = 0;
  clock_(&seconds, &microseconds);
  // Unsigned subtraction stays correct if the seconds counter wraps between Start and now.
  Uint32 whole = seconds - start_seconds_;
  Sint64 micro = Sint64(microseconds) - Sint64(start_microseconds_);
  // Borrows a second when the microsecond part went backwards: from 10 s 900000 to 12 s 100000
  // gives 2 and -800000, then 1 and 200000, so 1200 ms.
  if (micro < 0) {
    whole -= 1;
    micro += 1000000;
  }
  return whole * 1000 + Uint32(micro / 1000);
}
