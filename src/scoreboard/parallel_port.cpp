/*
 * Finds, opens and writes the parallel port. A port choice becomes a device path, init hands that
 * path to the current back end, and the write functions pass bytes on only while port_open is
 * true. The back end, the open flag and the system root are shared by all functions here.
 */
#include "scoreboard/parallel_port.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "ground/log.h"
#include "ground/numtext.h"

namespace par {
namespace {

// The classic data-register addresses of the first two ports, for the opening line.
constexpr unsigned classic_addresses[2] = {0x378, 0x278};
constexpr const char* device_prefix = "parport";

class ppdev_backend final : public port_backend {
 public:
  bool open(const std::string& device) override {
    fd_ = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
      LOGE("Cannot open parallel port %s: %s (the ppdev driver provides it)", device.c_str(), std::strerror(errno));
      return false;
    }
    // ppdev accepts register writes only from a descriptor that has claimed the port, so a failed
    // claim closes the descriptor and counts as a failed open.
    if (ioctl(fd_, PPCLAIM) != 0) {
      LOGE("Cannot claim parallel port %s: %s", device.c_str(), std::strerror(errno));
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    return true;
  }
  void write_data(Uint8 value) override { ioctl(fd_, PPWDATA, &value); }
  void write_control(Uint8 value) override { ioctl(fd_, PPWCONTROL, &value); }
  void close() override {
    if (fd_ < 0) return;
    ioctl(fd_, PPRELEASE);
    ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

ppdev_backend ppdev;
port_backend* backend = &ppdev;
bool port_open = false;
std::string system_root;

std::string dev_path(const std::string& name) { return system_root + "/dev/" + name; }

// The number of a "parportN" folder, -1 for any other name.
int port_number(const std::string& name) {
  const std::size_t prefix = std::strlen(device_prefix);
  // A bare "parport" has no number and is refused like any foreign name.
  if (name.compare(0, prefix, device_prefix) != 0 || name.size() == prefix) return -1;
  const std::string digits = name.substr(prefix);
  // At most three digits pass, which keeps std::stoi within range: "parport12" gives 12,
  // "parport1234" gives -1.
  if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 3) return -1;
  return std::stoi(digits);
}

// The port named like the ppdev device whose first base address is `address`; empty when none.
std::string port_at(unsigned address) {
  std::error_code error;
  const std::filesystem::path listing = system_root + "/proc/sys/dev/parport";
  // With the error code, a listing that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(listing, error)) {
    const std::string name = entry.path().filename().string();
    if (port_number(name) < 0) continue;
    std::ifstream in(entry.path() / "base-addr");
    unsigned long base = 0;
    // The stream reads a decimal number and stops at the first one: "888 1912" matches address
    // 0x378, which is 888.
    if (in >> base && base == address) return name;
  }
  return {};
}

}  // namespace

std::string device_for(unsigned port) {
  // Choices 0 and 1 go by name alone; whether the device exists shows only when it is opened.
  if (port <= 1) return dev_path(device_prefix + std::to_string(port));
  const std::string name = port_at(port);
  return name.empty() ? std::string() : dev_path(name);
}

Uint32 parse_port_choice(const std::string& text) {
  const int named = port_number(text);
  // "parport2" is not accepted as a name here and falls through to the hexadecimal reading, while
  // "378" becomes 0x378.
  if (named == 0 || named == 1) return Uint32(named);
  return numtext::to_u32(text.c_str(), 16);
}

bool init(unsigned port) {
  if (port_open) close();
  LOGI("Opening parallel port at address 0x%04x", port <= 1 ? classic_addresses[port] : port);
  const std::string device = device_for(port);
  if (device.empty()) {
    LOGW("No parallel port on this machine is at address 0x%04x: the game runs without the hardware scoreboard", port);
    return false;
  }
  port_open = backend->open(device);
  return port_open;
}

void write_data(Uint8 value) {
  if (port_open) backend->write_data(value);
}

void write_control(Uint8 value) {
  if (port_open) backend->write_control(value);
}

void close() {
  LOGI("Closing parallel port");
  if (port_open) backend->close();
  port_open = false;
}

bool is_open() { return port_open; }

void set_backend(port_backend* replacement) {
  // The old back end must be closed before the pointer changes, since it is the one holding the
  // device.
  if (port_open) backend->close();
  port_open = false;
  backend = replacement ? replacement : &ppdev;
}

void set_system_root(const std::string& root) { system_root = root; }

void reset() {
  set_backend(nullptr);
  system_root.clear();
}

}  // namespace par
