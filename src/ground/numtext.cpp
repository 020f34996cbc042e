/*
 * Converts integers, doubles and byte counts to text and scans numbers back out of loose text. The
 * integer writers all end in one unsigned formatter, with signed values reduced to a magnitude or
 * bit pattern first, and the double and size writers build on them. Scanning has separate loops
 * for unsigned, signed and fractional numbers. Null text scans as zero, and the conversions keep
 * nothing between calls.
 */
#include "ground/numtext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace numtext {
namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

// Builds the digits lowest first and reverses at the end, so padding and then the sign are
// appended: -5 with three digits becomes "500-" and then "-005". The loop body runs at least once,
// so zero gives "0".
std::string format_unsigned(uint64_t value, unsigned base, unsigned min_digits, bool negative) {
  if (base < 2 || base > 16) return {};
  std::string text;
  do {
    text.push_back(hex_digits[value % base]);
    value /= base;
  } while (value != 0);
  while (text.size() < min_digits) text.push_back('0');
  if (negative) text.push_back('-');
  std::reverse(text.begin(), text.end());
  return text;
}

bool is_decimal(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (is_decimal(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The shared scanner of to_u32 and to_i64: unsigned, wrapping in the width of T.
template <typename T>
T scan_unsigned(const char* text, unsigned base) {
  T value = 0;
  if (!text) return 0;
  if (base == 10) {
    const char* p = text;
    while (*p && !is_decimal(*p)) ++p;
    for (; is_decimal(*p); ++p) value = T(value * 10u + T(*p - '0'));
    return value;
  }
  if (base == 16) {
    for (const char* p = text; *p; ++p) {
      int digit = hex_value(*p);
      // Hex digits count wherever they stand, even inside words: "frame 10" scans as hex FAE10.
      if (digit >= 0) value = T(value * 16u + T(digit));
    }
    return value;
  }
  return 0;
}

}  // namespace

std::string from_u8(uint8_t value, unsigned base, unsigned min_digits) {
  return format_unsigned(value, base, min_digits, false);
}

std::string from_u32(uint32_t value, unsigned base, unsigned min_digits) {
  return format_unsigned(value, base, min_digits, false);
}

std::string from_u64(uint64_t value, unsigned base, unsigned min_digits) {
  return format_unsigned(value, base, min_digits, false);
}

std::string from_i32(int32_t value, unsigned base, unsigned min_digits) {
  // Subtracting as unsigned gives the magnitude even for INT32_MIN, whose negation doesn't fit an
  // int32: the result is 2147483648.
  if (base == 10 && value < 0) return format_unsigned(0u - uint32_t(value), base, min_digits, true);
  // The cast to 32 bits comes before the widening, so -1 in base 16 is "FFFFFFFF" and not sixteen
  // digits.
  return format_unsigned(uint32_t(value), base, min_digits, false);
}

std::string from_i64(int64_t value, unsigned base, unsigned min_digits) {
  if (base == 10 && value < 0) return format_unsigned(0u - uint64_t(value), base, min_digits, true);
  return format_unsigned(uint64_t(value), base, min_digits, false);
}

std::string from_i64_alias(int64_t value, unsigned base, unsigned min_digits) {
  return from_i64(value, base, min_digits);
}

std::string from_double(double x, unsigned min_int_digits, unsigned min_frac_digits, unsigned max_frac_digits) {
  constexpr double limit = 4611686018427387904.0;  // 2^62
  // Written as a negated range test so that NaN, which fails every comparison, ends here too. The
  // limit also keeps the int64 conversion below in range.
  if (!(x >= -limit && x <= limit)) return "(overflow)";
  const double whole = std::trunc(x);
  std::string text = from_i64(int64_t(whole), 10, min_int_digits);
  // For -0.5 the whole part is zero and its text has no sign, so the "-" is added here.
  if (x < 0 && whole == 0) text.insert(text.begin(), '-');
  text.push_back('.');

  // The integer part of f is the next digit. For 1.25 it is 2.5, then 5.0, and the zero remainder
  // ends the loop. The limit is tested after a digit is written, so a maximum of 0 still gives
  // one.
  double f = std::fabs(x - whole) * 10.0;
  unsigned written = 0;
  for (;;) {
    // A fraction just below 1 can round up to 10 when scaled; it is still the digit 9.
    int digit = std::min(int(f), 9);
    text.push_back(char('0' + digit));
    ++written;
    if (f - digit == 0 || written >= max_frac_digits) break;
    f = (f - digit) * 10.0;
  }
  for (; written < min_frac_digits; ++written) text.push_back('0');
  return text;
}

namespace {

// The to_i32 scan: the sign, the digits' value modulo 2^32 and their magnitude, held at 2^33 once
// it passes that so that no run of digits can wrap back into range.
struct signed_scan {
  bool negative = false;
  uint32_t wrapped = 0;
  uint64_t magnitude = 0;
};

signed_scan scan_signed(const char* text) {
  signed_scan scan;
  if (!text) return scan;
  const char* p = text;
  for (; *p && !is_decimal(*p); ++p)
    if (*p == '-') scan.negative = true;
  // Above both int32 limits, yet small enough that ten times it plus a digit fits 64 bits. Further
  // digits leave the magnitude at this value.
  constexpr uint64_t held = uint64_t(1) << 33;
  for (; is_decimal(*p); ++p) {
    scan.wrapped = scan.wrapped * 10u + uint32_t(*p - '0');
    scan.magnitude = std::min(scan.magnitude * 10u + uint64_t(*p - '0'), held);
  }
  return scan;
}

}  // namespace

int32_t to_i32(const char* text) {
  const signed_scan scan = scan_signed(text);
  // Negation is modulo 2^32 as well: "-1" becomes 4294967295, which converts to -1.
  return int32_t(scan.negative ? 0u - scan.wrapped : scan.wrapped);
}

bool to_i32_checked(const char* text, int32_t& out) {
  const signed_scan scan = scan_signed(text);
  // A negative number may be one larger in magnitude, so "-2147483648" fits and "2147483648" does
  // not. Text without digits has magnitude 0 and succeeds with 0.
  const uint64_t limit = scan.negative ? uint64_t(INT32_MAX) + 1 : uint64_t(INT32_MAX);
  if (scan.magnitude > limit) return false;
  // Negated in 64 bits because 2147483648 itself is no int32.
  out = scan.negative ? int32_t(-int64_t(scan.magnitude)) : int32_t(scan.magnitude);
  return true;
}

double to_double(const char* text) {
  if (!text) return 0;
  const char* p = text;
  double sign = 1.0;
  bool point = false;
  for (; *p && !is_decimal(*p); ++p) {
    if (*p == '-') sign = -1.0;
    // A point ahead of the first digit already starts the fraction, which is how ".5" gives 0.5.
    if (*p == '.') point = true;
  }
  double value = 0.0;
  double scale = 1.0;
  for (; *p; ++p) {
    if (*p == '.') {
      point = true;
      continue;
    }
    if (!is_decimal(*p)) break;
    const int digit = *p - '0';
    if (point) {
      // Each fraction digit weighs a tenth of the one before: "1.25" goes 1, 1.2, 1.25, up to
      // double rounding.
      scale *= 0.1;
      value += digit * scale;
    } else {
      value = value * 10.0 + digit;
    }
  }
  return sign * value;
}

uint32_t to_u32(const char* text, unsigned base) { return scan_unsigned<uint32_t>(text, base); }

int64_t to_i64(const char* text, unsigned base) { return int64_t(scan_unsigned<uint64_t>(text, base)); }

// Each unit starts at exactly 1024 of the one below: 1023 gives "1023 B" and 1024 gives "1.0 KiB".
// Because digits are truncated, 1048575 bytes read "1023.99 KiB" and never "1024.0 KiB".
std::string size_text(uint64_t bytes) {
  constexpr uint64_t kib = 1024, mib = kib * 1024, gib = mib * 1024;
  if (bytes < kib) return from_u64(bytes, 10, 0) + " B";
  if (bytes < mib) return from_double(double(bytes) / double(kib), 0, 1, 2) + " KiB";
  if (bytes < gib) return from_double(double(bytes) / double(mib), 0, 1, 2) + " MiB";
  return from_double(double(bytes) / double(gib), 0, 1, 2) + " GiB";
}

// Null counts as empty text and gives 0.
uint32_t length(const char* text) {
  uint32_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

}  // namespace numtext
