// The parallel port the parallel-port scoreboard drives: bytes to the port's data register and
// strobes through its control register. On Linux the port is reached through the ppdev driver
// ("/dev/parportN": claimed, then written with PPWDATA and PPWCONTROL); nothing writes to a raw I/O
// address. Without ppdev or a port, opening fails with one log line and the game goes on.
//
// Port choices, as "-scoreport" gives them: 0 the first port (parport0, classically at 0x378), 1
// the second (parport1, at 0x278), any larger number the base address of a port on this machine
// (as /proc/sys/dev/parport/parportN/base-addr lists it).
#pragma once
#include <string>

#include "platform/sdl3.h"

namespace par {

// What reaches the hardware; ppdev unless a test installs its own.
class port_backend {
 public:
  virtual ~port_backend() = default;
  // Opens and claims the device; false, with a line logged, when it cannot.
  virtual bool open(const std::string& device) = 0;
  virtual void write_data(Uint8 value) = 0;
  virtual void write_control(Uint8 value) = 0;
  virtual void close() = 0;
};

// Opens the port of that choice (closing any port still open first); true when writes can go out.
bool init(unsigned port);
// No-ops while no port is open.
void write_data(Uint8 value);
void write_control(Uint8 value);
void close();
bool is_open();

// The device serving a port choice; empty when no port has that base address.
std::string device_for(unsigned port);
// Reads the value of "-scoreport": "parport0" and "parport1" name the first two ports; any other
// text is read as a hexadecimal number (0 and 1 again name those ports, a larger number the port at
// that base address). Every value is taken: one that reaches no port of this machine leaves the
// game without its hardware scoreboard when `init` finds nothing there.
Uint32 parse_port_choice(const std::string& text);

// Tests: another back end (null: ppdev) and another root for /proc and /dev.
void set_backend(port_backend* backend);
void set_system_root(const std::string& root);

// Back to load-time values: any open port closed, ppdev, the real system root.
void reset();

}  // namespace par
