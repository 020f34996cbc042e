// The parallel-port scoreboard's digits on the wire: which byte and which strobe each position
// takes, and the order of the three writes.
#include "scoreboard/parallel_digits.h"

#include <gtest/gtest.h>

#include "port_fakes.h"
#include "support/log_capture.h"
#include "scoreboard/parallel_port.h"

namespace {

using strings = std::vector<std::string>;

class ParallelDigitsTest : public ::testing::Test {
 protected:
  test_log::log_capture log{plog::info};
  port_test::recording_parallel_port port;
  void SetUp() override {
    par::reset();
    par::set_backend(&port);
    // The port has to be open before a digit is written, because writes to a closed port are
    // dropped.
    ASSERT_TRUE(par::init(0));
  }
  void TearDown() override { par::reset(); }
};

// The data byte holds the place in its high half and the code in its low half; the strobe picks
// the board. Position 9 is place 3 of the second score, so code 7 gives 37 and strobe 08.
TEST_F(ParallelDigitsTest, EachDigitClearsControlWritesPlaceAndCodeThenStrobesItsBoard) {
  write_parallel_digit(7, 9);
  write_parallel_digit(5, 13);
  write_parallel_digit(1, 14);
  EXPECT_EQ(port.writes(), (strings{"C 00", "D 37", "C 08", "C 00", "D 75", "C 02", "C 00", "D 61", "C 08"}));
}

TEST_F(ParallelDigitsTest, EveryPositionHasItsPlaceAndBoard) {
  // Scores use places 0 to 5 on their own board; lives and credits take places 6 and 7 of the
  // boards strobed with 2 and 8.
  const parallel_digit wanted[16] = {
      {0x03, 2}, {0x13, 2}, {0x23, 2}, {0x33, 2}, {0x43, 2}, {0x53, 2},  // first score
      {0x03, 8}, {0x13, 8}, {0x23, 8}, {0x33, 8}, {0x43, 8}, {0x53, 8},  // second score
      {0x63, 2}, {0x73, 2},                                              // lives
      {0x63, 8}, {0x73, 8},                                              // credits
  };
  for (int p = 0; p < 16; ++p) {
    const parallel_digit got = parallel_digit_for(3, p);
    EXPECT_EQ(got.data, wanted[p].data) << p;
    EXPECT_EQ(got.strobe, wanted[p].strobe) << p;
  }
  // The largest code fills the low half without touching the place: position 11 is place 5, giving
  // 5F.
  EXPECT_EQ(parallel_digit_for(15, 11).data, 0x5F);
}

}  // namespace
