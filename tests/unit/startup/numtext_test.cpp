/*
 * Pins down how numbers become text and how text is read back as numbers, mostly through tables of
 * input and expected result. The formatting half covers padding, bases, truncated decimals and
 * byte sizes. The scanning half covers lenient reading, where leading junk is skipped and text
 * without digits gives zero, and what happens when a value does not fit. One scan wraps and its
 * checked twin refuses, and the two are compared wherever the value fits.
 */
#include "ground/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

struct format_case {
  std::string got;
  std::string want;
};

// The last argument is a least number of digits, not counting the sign: -5 at 3 gives "-005", and
// 123456 at 5 stays whole. Base 16 shows the two's complement bits, so -1 is "FFFFFFFF". Bases 1
// and 17 give empty text.
TEST(Numtext, IntegerFormatting) {
  const format_case cases[] = {
      {numtext::from_u32(0, 10, 0), "0"},
      {numtext::from_u32(7, 10, 5), "00007"},
      {numtext::from_u32(123456, 10, 5), "123456"},
      {numtext::from_u32(4294967295u, 10, 0), "4294967295"},
      {numtext::from_u32(255, 2, 0), "11111111"},
      {numtext::from_u8(255, 16, 0), "FF"},
      {numtext::from_u8(10, 16, 2), "0A"},
      {numtext::from_u64(UINT64_MAX, 16, 0), "FFFFFFFFFFFFFFFF"},
      {numtext::from_i32(-1, 16, 0), "FFFFFFFF"},
      {numtext::from_i32(-1, 10, 0), "-1"},
      {numtext::from_i32(INT32_MIN, 10, 0), "-2147483648"},
      {numtext::from_i32(-5, 10, 3), "-005"},
      {numtext::from_i32(255, 16, 4), "00FF"},
      {numtext::from_i32(0x12345, 16, 4), "12345"},
      {numtext::from_i64(INT64_MIN, 10, 0), "-9223372036854775808"},
      {numtext::from_i64(-2, 16, 0), "FFFFFFFFFFFFFFFE"},
      {numtext::from_i64_alias(-42, 10, 0), "-42"},
      {numtext::from_u32(5, 1, 0), ""},
      {numtext::from_u32(5, 17, 0), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// After the value come the least whole digits, the least decimals and the most decimals. Even 0
// and 0 leave one decimal, as in "7.0". Digits are cut, not rounded: 0.99999999999999989 must
// start "0.9999", where rounding could give 1.0.
TEST(Numtext, DoubleFormattingTruncates) {
  const format_case cases[] = {
      {numtext::from_double(2.5, 0, 0, 3), "2.5"},
      {numtext::from_double(3.0, 0, 2, 4), "3.00"},
      {numtext::from_double(1.46484375, 0, 1, 2), "1.46"},
      {numtext::from_double(-0.5, 0, 1, 2), "-0.5"},
      {numtext::from_double(-12.25, 3, 1, 4), "-012.25"},
      {numtext::from_double(7.0, 0, 0, 0), "7.0"},
      {numtext::from_double(1e19, 0, 1, 2), "(overflow)"},
      {numtext::from_double(-1e19, 0, 1, 2), "(overflow)"},
      {numtext::from_double(std::nan(""), 0, 1, 2), "(overflow)"},
      {numtext::from_double(std::numeric_limits<double>::infinity(), 0, 1, 2), "(overflow)"},
      {numtext::from_double(4611686018427387904.0, 0, 1, 2), "4611686018427387904.0"},
      {numtext::from_double(0.99999999999999989, 0, 1, 20).substr(0, 6), "0.9999"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// 1500 / 1024 is 1.46484375, cut to "1.46 KiB". Plain bytes have no decimals, larger units keep at
// least one.
TEST(Numtext, SizeText) {
  const format_case cases[] = {
      {numtext::size_text(0), "0 B"},
      {numtext::size_text(1023), "1023 B"},
      {numtext::size_text(1536), "1.5 KiB"},
      {numtext::size_text(1500), "1.46 KiB"},
      {numtext::size_text(3u * 1048576u + 524288u), "3.5 MiB"},
      {numtext::size_text(2ull * 1073741824ull), "2.0 GiB"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// A minus counts only right before the first digit, and the number ends at the next non-digit:
// "5-3" is 5. Too large a value wraps, so 4294967295 reads as -1. "\xff" "9" is split because the
// escape would otherwise swallow the 9.
TEST(Numtext, ScanSignedDecimal) {
  const struct {
    const char* text;
    int32_t want;
  } cases[] = {
      {"", 0}, {"abc", 0}, {"abc12", 12}, {"x-5", -5}, {"5-3", 5}, {"--7", -7},
      {"frame 1234", 1234}, {"\xff" "9", 9}, {"4294967295", -1}, {"2147483648", INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(numtext::to_i32(c.text), c.want) << c.text;
}

// The checked scan reads what to_i32 reads, but refuses what would wrap.
TEST(Numtext, ScanI32Checked) {
  const struct {
    const char* text;
    bool fits;
    int32_t want;
  } cases[] = {
      {"", true, 0},           {"x-5", true, -5},         {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0}, {"-2147483649", false, 0}, {"4294967295", false, 0},        {"99999999999999", false, 0},
      {"0000000000042", true, 42}, {"frame 1234", true, 1234},
  };
  for (const auto& c : cases) {
    // No row wants 7, so finding it afterwards shows that a refused scan left the output alone.
    int32_t value = 7;
    EXPECT_EQ(numtext::to_i32_checked(c.text, value), c.fits) << c.text;
    EXPECT_EQ(value, c.fits ? c.want : 7) << c.text;
    if (c.fits) {
      EXPECT_EQ(value, numtext::to_i32(c.text)) << c.text;
    }
  }
}

// A second point is passed over and the digits go on: "1.2.3" reads as 1.23.
TEST(Numtext, ScanDouble) {
  const struct {
    const char* text;
    double want;
  } cases[] = {
      {"", 0.0}, {".5", 0.5}, {"-.25", -0.25}, {"x1.5y", 1.5}, {"1.2.3", 1.23}, {"59.94", 59.94}, {"abc", 0.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(numtext::to_double(c.text), c.want) << c.text;
  const double minus_zero = numtext::to_double("-");
  EXPECT_EQ(minus_zero, 0.0);
  // -0.0 compares equal to 0.0, so only the sign bit shows that the lone minus was kept.
  EXPECT_TRUE(std::signbit(minus_zero));
}

// Base 10 stops at a space and base 16 reads across it: "12 34" is 12 or 0x1234. A minus is
// ignored, base 8 gives 0, and overflow keeps the low 32 bits.
TEST(Numtext, ScanUnsignedByBase) {
  const struct {
    const char* text;
    unsigned base;
    uint32_t want;
  } cases[] = {
      {"", 10, 0},         {"ff", 16, 255},  {"ff", 10, 0},          {"x=16", 10, 16},  {"12 34", 10, 12},
      {"0x1F", 16, 31},    {"12 34", 16, 0x1234}, {"-5", 10, 5},     {"777", 8, 0},     {"4294967296", 10, 0},
      {"1FFFFFFFF", 16, 0xFFFFFFFF},
  };
  for (const auto& c : cases) EXPECT_EQ(numtext::to_u32(c.text, c.base), c.want) << c.text << " base " << c.base;
  // The text is 2^64 - 1, all 64 bits set, which is -1 when signed.
  EXPECT_EQ(numtext::to_i64("18446744073709551615", 10), -1);
  EXPECT_EQ(numtext::to_i64("7fffffffffffffff", 16), INT64_MAX);
  EXPECT_EQ(numtext::to_i64("12", 2), 0);
}

TEST(Numtext, Length) {
  EXPECT_EQ(numtext::length(""), 0u);
  EXPECT_EQ(numtext::length("lair"), 4u);
}

}  // namespace
