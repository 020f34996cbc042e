// Reads a terminal's settings through termios2, which alone holds a rate without a B-constant.
// Kept apart from <termios.h>, which cannot share a file with these definitions.
#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

namespace port_test {

namespace {
bool settings_of(const std::string& device, termios2* out) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ioctl(fd, TCGETS2, out) == 0;
  close(fd);
  return ok;
}
}  // namespace

unsigned tty_output_speed(const std::string& device) {
  termios2 t{};
  return settings_of(device, &t) ? t.c_ospeed : 0;
}

bool tty_is_raw(const std::string& device) {
  termios2 t{};
  if (!settings_of(device, &t)) return false;
  return !(t.c_oflag & OPOST) && !(t.c_lflag & (ICANON | ECHO | ISIG)) && !(t.c_iflag & (ICRNL | IXON | ISTRIP)) &&
         (t.c_cflag & CSIZE) == CS8 && !(t.c_cflag & PARENB);
}

}  // namespace port_test
