// Host ports as the scoreboard tests see them: a parallel port that records every write, a
// temporary system root with its own /proc and /dev, and a pseudo-terminal standing in for a serial
// scoreboard.
#pragma once
#include <string>
#include <vector>

#include "platform/sdl3.h"
#include "scoreboard/parallel_port.h"
#include "scoreboard/serial_port.h"

namespace port_test {

// One event of the recording parallel port: "open <device>", "D xx", "C xx", "close".
class recording_parallel_port : public par::port_backend {
 public:
  std::vector<std::string> events;
  bool refuse_open = false;

  bool open(const std::string& device) override;
  void write_data(Uint8 value) override;
  void write_control(Uint8 value) override;
  void close() override;
  // The events after the opening one.
  std::vector<std::string> writes() const;
};

// A folder laid out like the system's root for the parallel-port look-ups; removed at the end.
class fake_system_root {
 public:
  fake_system_root();
  ~fake_system_root();
  fake_system_root(const fake_system_root&) = delete;
  fake_system_root& operator=(const fake_system_root&) = delete;
  const std::string& path() const { return root_; }
  // Lists a port "parportN" with that base address in the fake /proc.
  void add_port(int number, unsigned base_address);
  // A plain file where /dev/parportN would be: it opens, but it is no port.
  void add_plain_device(int number);

 private:
  std::string root_;
};

// A pseudo-terminal pair: the serial port opens `name`, the test reads and writes `master`.
class pty_pair {
 public:
  pty_pair();
  ~pty_pair();
  pty_pair(const pty_pair&) = delete;
  pty_pair& operator=(const pty_pair&) = delete;
  int master = -1;
  std::string name;
  // Bytes the serial port wrote, as far as they arrive within timeout_ms.
  std::vector<Uint8> read(std::size_t count, int timeout_ms = 1000);
  // Whatever arrives within timeout_ms.
  std::vector<Uint8> drain(int timeout_ms = 50);
  void write(const std::string& bytes);
  void close_master();
};

// The rate a terminal's settings hold (termios2's output speed).
unsigned tty_output_speed(const std::string& device);
// Whether output processing is off and 8-bit raw input is on, as the serial port sets them.
bool tty_is_raw(const std::string& device);

// Records the modem-line requests of a serial port: "DTR 0", "RTS 1" ...
struct modem_record {
  static std::vector<std::string>& calls();
  static int& lines();  // what a status request answers
  static serial_modem_ops ops();
};

}  // namespace port_test
