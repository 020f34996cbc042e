// Number-to-text and text-to-number conversions for log messages, framefile lines and command-line
// values. The scanners are forgiving on purpose: they skip what cannot start a number and stop at
// what cannot continue it, so "frame 1234" or "x=16" still yields its number. No state.
#pragma once
#include <cstdint>
#include <string>

namespace numtext {

// Integer formatting with digits "0123456789ABCDEF" in bases 2 to 16 (any other base gives an empty
// text). min_digits counts digits only: a sign comes in front of the zero padding.
std::string from_u8(uint8_t value, unsigned base, unsigned min_digits);
std::string from_u32(uint32_t value, unsigned base, unsigned min_digits);
std::string from_u64(uint64_t value, unsigned base, unsigned min_digits);
// Base 10 writes a "-" and the magnitude; other bases write the two's-complement bit pattern.
std::string from_i32(int32_t value, unsigned base, unsigned min_digits);
std::string from_i64(int64_t value, unsigned base, unsigned min_digits);
std::string from_i64_alias(int64_t value, unsigned base, unsigned min_digits);

// Fixed-point text with truncated (never rounded) fraction digits; at least one fraction digit.
// Values beyond +-2^62 (NaN and infinities too) give "(overflow)".
std::string from_double(double x, unsigned min_int_digits, unsigned min_frac_digits, unsigned max_frac_digits);

// Decimal scan; every "-" before the first digit makes the result negative. Wraps modulo 2^32.
int32_t to_i32(const char* text);
// The same scan without the wrap: false (out untouched) when the number does not fit an int32.
bool to_i32_checked(const char* text, int32_t& out);
// Decimal scan with one optional point; ".5" and "x1.5y" work.
double to_double(const char* text);
// Base 10 stops at the first non-digit after the number; base 16 skips every non-hex character,
// so "0x1F" gives 31. Other bases give 0. No sign handling; wraps modulo 2^32 (2^64).
uint32_t to_u32(const char* text, unsigned base);
int64_t to_i64(const char* text, unsigned base);

// "512 B", "1.46 KiB", "3.5 MiB", "2.0 GiB" (fractions truncated to two digits).
std::string size_text(uint64_t bytes);
uint32_t length(const char* text);

}  // namespace numtext
