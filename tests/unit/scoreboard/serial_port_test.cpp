// The serial port on a pseudo-terminal: opening and its result codes, exact rates through termios2,
// raw bytes both ways, bounded reads, the modem lines, and writes that fail.
#include "scoreboard/serial_port.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "port_fakes.h"
#include "support/log_capture.h"

namespace {

using port_test::modem_record;
using port_test::pty_pair;
using bytes = std::vector<Uint8>;

// The same list does not bind SerialPort::Open: 128000 and 256000 are refused here, yet Open
// accepts both in EveryRateOfTheTableIsAcceptedAndStored.
TEST(SerialBaudTest, TheScoreboardTakesThirteenRates) {
  for (int baud : {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200})
    EXPECT_TRUE(serial_baud_supported(baud)) << baud;
  for (int baud : {128000, 256000, 0, -9600, 1234, 230400}) EXPECT_FALSE(serial_baud_supported(baud)) << baud;
}

// COM numbers count from one and ttyS devices from zero, so COM10 is /dev/ttyS9 and COM0 has no
// device. The prefix matches in either case. A bare name without a leading slash gives an empty
// path, even when it is a device's own name.
TEST(SerialDeviceTest, ComNamesAreTheSerialPortsAndPathsAreKept) {
  const std::pair<const char*, const char*> cases[] = {
      {"COM1", "/dev/ttyS0"},       {"com3", "/dev/ttyS2"},     {"COM10", "/dev/ttyS9"},
      {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"COM0", ""},           {"COM", ""},
      {"COMx", ""},                 {"COM-1", ""},              {"ttyUSB0", ""},
      {"../ttyS0", ""},
  };
  for (const auto& [name, path] : cases) EXPECT_EQ(serial_device_path(name), path) << name;
  EXPECT_EQ(serial_device_path(nullptr), "");
}

// The port is declared last and so destroyed first, while the pseudo-terminal and the log capture
// still exist.
class SerialPortTest : public ::testing::Test {
 protected:
  test_log::log_capture log{plog::info};
  pty_pair pty;
  SerialPort port;
  void SetUp() override {
    ASSERT_GE(pty.master, 0);
    // The recorder's calls and line levels are static and outlive a test, so each test starts by
    // clearing them.
    modem_record::calls().clear();
    modem_record::lines() = 0;
  }
  Sint8 open_8n1(unsigned baud) {
    return port.Open(pty.name.c_str(), baud, SerialPort::data_bits_8, SerialPort::parity_none, SerialPort::stop_bits_1);
  }
};

// Linux has no termios constant for 14400, so reading exactly 14400 back shows that the rate was
// set as a number and not rounded to a neighbour.
TEST_F(SerialPortTest, OpensAtAnExactNonStandardRateInRawMode) {
  ASSERT_EQ(open_8n1(14400), 1);
  EXPECT_EQ(port_test::tty_output_speed(pty.name), 14400u);
  EXPECT_TRUE(port_test::tty_is_raw(pty.name));
  // Every byte passes unchanged: no line-feed translation, no stripping of the eighth bit.
  const Uint8 message[] = {0x00, 0x0A, 0x0D, 0xFF, 0x11, 0x13};
  // The result 1 means success and is no byte count: six bytes go out here. 0x11 and 0x13 are XON
  // and XOFF, which flow control could swallow.
  ASSERT_EQ(port.WriteBytes(message, sizeof message), 1);
  EXPECT_EQ(pty.read(sizeof message), bytes(std::begin(message), std::end(message)));
}

TEST_F(SerialPortTest, EveryRateOfTheTableIsAcceptedAndStored) {
  // The port is not closed between rounds, so each Open replaces the settings of the one before.
  for (unsigned baud : {110u, 9600u, 56000u, 57600u, 115200u, 128000u, 256000u}) {
    ASSERT_EQ(open_8n1(baud), 1) << baud;
    EXPECT_EQ(port_test::tty_output_speed(pty.name), baud);
  }
}

// The settings are plain numbers so that a case can hold values outside the port's named ones,
// such as 5 data bits codes or parity 9.
struct open_case {
  unsigned baud, data_bits, parity, stop_bits;
  Sint8 result;
};

// With several bad settings the first check decides: {5, 9, 9} gives -7 for the data bits, {3, 9,
// 3} gives -8 for the stop bits, and only {3, 5, 0} reaches -9 for parity. Values that are valid
// alone but not together give -5.
TEST_F(SerialPortTest, OpenChecksTheRateThenDataBitsStopBitsAndParity) {
  const open_case cases[] = {
      {1234, 3, 0, 0, -4},  {9600, 5, 9, 9, -7}, {9600, 3, 9, 3, -8}, {9600, 3, 5, 0, -9},
      {9600, 4, 0, 0, -5},  // sixteen data bits: no UART sends them
      {9600, 3, 0, 1, -5},  // one and a half stop bits only with five data bits
      {9600, 0, 0, 1, 1},   {9600, 2, 2, 2, 1}, {9600, 3, 3, 0, 1}, {9600, 1, 4, 0, 1},
  };
  // One port runs through all cases, so each Open must also cope with the device a failed one left
  // open.
  for (const open_case& c : cases) {
    EXPECT_EQ(port.Open(pty.name.c_str(), c.baud, c.data_bits, c.parity, c.stop_bits), c.result)
        << c.baud << " " << c.data_bits << c.parity << c.stop_bits;
    EXPECT_TRUE(port.is_open());  // the caller closes after a failure past the opening
  }
  EXPECT_TRUE(port.Close());
  // The device is already gone, so a second Close reports false.
  EXPECT_FALSE(port.Close());
}

TEST_F(SerialPortTest, MissingDevicesAndOtherFailures) {
  EXPECT_EQ(port.Open("/nonexistent/ttyS99", 9600, 3, 0, 0), -1);
  // A name that maps to no device path gives the same -1 as a path that does not exist.
  EXPECT_EQ(port.Open("not-a-port-name", 9600, 3, 0, 0), -1);
  EXPECT_EQ(port.Open("/tmp", 9600, 3, 0, 0), -2);  // a folder: found, but no device to open
  // Results -1 and -2 come before a device is held, unlike -4 to -9, which leave the port open.
  EXPECT_FALSE(port.is_open());
  const std::string plain = std::filesystem::temp_directory_path() / "lorvek_serial_plain";
  // The temporary stream is destroyed at the end of this statement, so the file is written and
  // closed before Open sees it.
  std::ofstream(plain) << "x";
  EXPECT_EQ(port.Open(plain.c_str(), 9600, 3, 0, 0), -3);  // no terminal settings to read
  port.Close();
  std::remove(plain.c_str());
}

TEST_F(SerialPortTest, OpeningAgainClosesTheDeviceFirst) {
  pty_pair other;
  ASSERT_EQ(open_8n1(9600), 1);
  ASSERT_EQ(port.Open(other.name.c_str(), 9600, 3, 0, 0), 1);
  // The first terminal lost its only user: its master side is hung up.
  pollfd p{pty.master, POLLIN, 0};
  // POLLHUP is reported whether or not it is asked for, and the wait ends after a second if the
  // first device is still held.
  ASSERT_EQ(poll(&p, 1, 1000), 1);
  EXPECT_TRUE(p.revents & POLLHUP);
  ASSERT_EQ(port.WriteChar('k'), 1);
  EXPECT_EQ(other.read(1), bytes{'k'});
}

TEST_F(SerialPortTest, WritesWhileClosedDoNothingAndFailuresAreLoggedOnce) {
  EXPECT_EQ(port.WriteChar('x'), -1);
  // Writing to a closed port is no device failure, so it must leave no line in the log.
  EXPECT_TRUE(log.lines().empty());
  ASSERT_EQ(open_8n1(9600), 1);
  ASSERT_EQ(port.WriteString("ok"), 1);
  EXPECT_EQ(pty.read(2), (bytes{'o', 'k'}));
  // Without its master side the terminal refuses writes, as an unplugged device would.
  pty.close_master();
  EXPECT_EQ(port.WriteString("lost"), -1);
  EXPECT_EQ(port.WriteChar('!'), -1);
  // Two writes failed, but only the first one adds a line.
  EXPECT_EQ(test_log::logged_count("Writing to serial port " + pty.name + " failed"), 1u);
}

TEST_F(SerialPortTest, ReadsWaitAtMostTheirTimeOut) {
  ASSERT_EQ(open_8n1(9600), 1);
  char c = 0;
  // Nothing was sent, so the read gives up after 20 ms and returns 0.
  EXPECT_EQ(port.ReadChar(&c, 20), 0);
  pty.write("z");
  EXPECT_EQ(port.ReadChar(&c, 1000), 1);
  EXPECT_EQ(c, 'z');
  pty.write("abc");
  char buffer[16] = {};
  // Ten bytes are asked for and three come: the read returns those three at its time-out and does
  // not treat the shortage as an error.
  EXPECT_EQ(port.ReadBytes(buffer, 10, 100), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  pty.write("ab");
  // A time-out returns 0 even though two characters arrived; they stay in the buffer, terminated.
  EXPECT_EQ(port.ReadStringTimeout(buffer, '\n', 10, 50), 0);
  EXPECT_STREQ(buffer, "ab");
}

TEST_F(SerialPortTest, StringReadsStopAtTheFinalCharacterOrTheLimit) {
  ASSERT_EQ(open_8n1(9600), 1);
  char buffer[16];
  pty.write("hi\nrest");
  // The count includes the final character, so "hi\n" is 3, and "rest" stays queued for the next
  // read.
  EXPECT_EQ(port.ReadStringUntil(buffer, '\n', 10), 3);
  EXPECT_STREQ(buffer, "hi\n");
  // Four characters fill the limit without a line feed, giving -3. The buffer is then compared by
  // length, not as a terminated string.
  EXPECT_EQ(port.ReadStringUntil(buffer, '\n', 4), -3);
  EXPECT_EQ(std::string(buffer, 4), "rest");
  pty.write("ok;");
  EXPECT_EQ(port.ReadStringTimeout(buffer, ';', 10, 0), 3);  // no limit: waits for ';'
  EXPECT_STREQ(buffer, "ok;");
  pty.write("full");
  EXPECT_EQ(port.ReadStringTimeout(buffer, ';', 4, 1000), -3);
}

TEST_F(SerialPortTest, FlushDiscardsWhatArrivedAndAvailableCountsIt) {
  EXPECT_EQ(port.Available(), -1);
  EXPECT_FALSE(port.FlushReceiver());
  ASSERT_EQ(open_8n1(9600), 1);
  pty.write("12345");
  // Bytes written to the master reach the port a little later, so the test waits for them, about
  // 100 ms at least before it gives up.
  for (int i = 0; i < 100 && port.Available() < 5; ++i) usleep(1000);
  EXPECT_EQ(port.Available(), 5);
  EXPECT_TRUE(port.FlushReceiver());
  EXPECT_EQ(port.Available(), 0);
}

TEST_F(SerialPortTest, ModemLinesAreRequestedAndRemembered) {
  ASSERT_EQ(open_8n1(9600), 1);
  EXPECT_TRUE(port.IsDTR());
  EXPECT_TRUE(port.IsRTS());
  // A pseudo-terminal has no modem lines: the request fails, the level is remembered.
  EXPECT_FALSE(port.ClearDTR());
  EXPECT_FALSE(port.IsDTR());
  // From here requests go to the recorder, which accepts them. The earlier ClearDTR went to the
  // device and is therefore missing from the recorded calls.
  port.set_modem_ops(modem_record::ops());
  EXPECT_TRUE(port.RaiseDTR());
  EXPECT_TRUE(port.ClearRTS());
  EXPECT_FALSE(port.IsRTS());
  EXPECT_EQ(modem_record::calls(), (std::vector<std::string>{"DTR 1", "RTS 0"}));
  // The input lines are asked of the device each time: only CTS and CD are set here, so DSR and RI
  // must read false.
  modem_record::lines() = TIOCM_CTS | TIOCM_CD;
  EXPECT_TRUE(port.IsCTS());
  EXPECT_FALSE(port.IsDSR());
  EXPECT_FALSE(port.IsRI());
  EXPECT_TRUE(port.IsDCD());
}

TEST(SerialTimerTest, ElapsedMillisecondsBorrowASecondFromTheMicroseconds) {
  // Static variables can be used by a lambda without captures, which lets the test set the clock
  // between calls.
  static Uint32 seconds, microseconds;
  SerialTimer timer([](Uint32* s, Uint32* us) {
    *s = seconds;
    *us = microseconds;
  });
  seconds = 10, microseconds = 900000;
  timer.Start();
  // From 10.900000 to 12.100999 the microseconds go negative, so one second is borrowed: 1 s and
  // 200999 us, cut down to 1200 ms.
  seconds = 12, microseconds = 100999;
  EXPECT_EQ(timer.ElapsedMs(), 1200u);
  // A difference of 999 us is under one millisecond and counts as 0.
  seconds = 10, microseconds = 900999;
  EXPECT_EQ(timer.ElapsedMs(), 0u);
}

}  // namespace
