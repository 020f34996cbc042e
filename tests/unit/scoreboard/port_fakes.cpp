/*
 * Stands in for the host's ports so that port code can run without hardware. The parallel side
 * logs each backend call as a string and builds a temporary tree with the /proc and /dev entries
 * for port look-ups. The serial side holds the master end of a pseudo-terminal and logs modem-line
 * requests in static storage. A test sets up the fake, lets the port code act on it, then compares
 * the recorded strings or bytes.
 */
#include "port_fakes.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ground/log.h"

namespace port_test {

namespace fs = std::filesystem;

// The attempt is recorded even when refuse_open makes it fail.
bool recording_parallel_port::open(const std::string& device) {
  events.push_back("open " + device);
  return !refuse_open;
}
void recording_parallel_port::write_data(Uint8 value) { events.push_back(string_printf("D %02x", value)); }
void recording_parallel_port::write_control(Uint8 value) { events.push_back(string_printf("C %02x", value)); }
void recording_parallel_port::close() { events.push_back("close"); }
std::vector<std::string> recording_parallel_port::writes() const {
  std::vector<std::string> out;
  for (const std::string& e : events)
    if (e[0] == 'D' || e[0] == 'C') out.push_back(e);
  return out;
}

fake_system_root::fake_system_root() {
  // mkdtemp replaces the X's in place, so the pattern has to be a writable array.
  char pattern[] = "/tmp/lorvek_ports_XXXXXX";
  root_ = mkdtemp(pattern);
  fs::create_directories(root_ + "/proc/sys/dev/parport/default");
  fs::create_directories(root_ + "/dev");
}

fake_system_root::~fake_system_root() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

// For base address 0x378 the file holds 888, a tab and 1912, which is 0x378 + 0x400.
void fake_system_root::add_port(int number, unsigned base_address) {
  const std::string folder = root_ + "/proc/sys/dev/parport/parport" + std::to_string(number);
  fs::create_directories(folder);
  // The kernel lists the base address and the upper (ECP) base, in decimal.
  std::ofstream(folder + "/base-addr") << base_address << "\t" << base_address + 0x400 << "\n";
}

void fake_system_root::add_plain_device(int number) {
  std::ofstream(root_ + "/dev/parport" + std::to_string(number)) << "";
}

pty_pair::pty_pair() {
  int slave = -1;
  char slave_name[256] = {};
  if (openpty(&master, &slave, slave_name, nullptr, nullptr) != 0) return;
  name = slave_name;
  // Only the serial port keeps the slave open, so closing it hangs the master up.
  ::close(slave);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
}

pty_pair::~pty_pair() { close_master(); }

void pty_pair::close_master() {
  if (master >= 0) ::close(master);
  // The -1 lets the destructor follow an explicit close_master without closing the descriptor
  // twice.
  master = -1;
}

// The timeout applies to each wait, not to the whole call, so bytes that trickle in can extend it.
// A timeout, a hang-up or a read error ends the loop early and gives back the bytes gathered so
// far.
std::vector<Uint8> pty_pair::read(std::size_t count, int timeout_ms) {
  std::vector<Uint8> out;
  while (out.size() < count) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) break;
    Uint8 buffer[256];
    const ssize_t n = ::read(master, buffer, std::min(sizeof buffer, count - out.size()));
    if (n <= 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  return out;
}

std::vector<Uint8> pty_pair::drain(int timeout_ms) { return read(4096, timeout_ms); }

void pty_pair::write(const std::string& bytes) {
  const ssize_t written = ::write(master, bytes.data(), bytes.size());
  (void)written;
}

std::vector<std::string>& modem_record::calls() {
  static std::vector<std::string> recorded;
  return recorded;
}

int& modem_record::lines() {
  static int bits = 0;
  return bits;
}

// The lambdas capture nothing; what they record and answer lives in the statics behind calls() and
// lines(), shared by all ports that use these operations.
serial_modem_ops modem_record::ops() {
  return serial_modem_ops{
      [](int, int line, bool level) {
        calls().push_back(string_printf("%s %d", line == TIOCM_DTR ? "DTR" : line == TIOCM_RTS ? "RTS" : "?", level));
        return true;
      },
      [](int, int* bits) {
        *bits = lines();
        return true;
      }};
}

}  // namespace port_test
