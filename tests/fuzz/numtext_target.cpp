// Number and text conversion: the scanners over the input as text, and the formatters over the
// numbers its bytes make.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "ground/numtext.h"
#include "ground/wrk_file.h"

namespace fuzz {

// Drives the text scanners over the input as one string, then reads the same bytes again as
// numbers for the formatters. Results are dropped, so a run fails only on a crash, a sanitizer
// report or the one trap.
int numtext(const uint8_t* data, size_t size) {
  // The copy gives the C-string scanners a terminating NUL, which the raw input does not have.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* c = text.c_str();
  const int32_t wrapped = numtext::to_i32(c);
  int32_t checked = 0;
  // The checked parser may refuse a text, but any value it accepts must equal the wrapping one.
  if (numtext::to_i32_checked(c, checked) && checked != wrapped) __builtin_trap();
  numtext::to_u32(c, 10);
  numtext::to_u32(c, 16);
  numtext::to_i64(c, 10);
  numtext::to_i64(c, 16);
  const double d = numtext::to_double(c);
  numtext::from_double(d, 3, 1, 9);
  numtext::length(c);

  reader in(data, size);
  const uint64_t wide = uint64_t(in.u32()) | uint64_t(in.u32()) << 32;
  const unsigned base = in.byte() % 18, digits = in.byte() % 70;
  numtext::from_u8(uint8_t(wide), base, digits);
  numtext::from_u32(uint32_t(wide), base, digits);
  numtext::from_u64(wide, base, digits);
  numtext::from_i32(int32_t(wide), base, digits);
  numtext::from_i64(int64_t(wide), base, digits);
  double x;
  // Copying the bits reaches NaN, infinities and denormals.
  std::memcpy(&x, &wide, sizeof x);
  numtext::from_double(x, digits, in.byte() % 20, in.byte() % 20);
  numtext::size_text(wide);
  char buffer[16];
  itoa_bounded(int32_t(wide), buffer, in.byte() % sizeof buffer);

  std::string line, word, rest, folder;
  // A null return from read_text_line ends the loop.
  for (const char* next = c; next;) {
    next = read_text_line(next, line);
    split_first_word(line.c_str(), word, rest);
    get_path_directory(line, folder);
    const char* start = nullptr;
    int32_t length = 0;
    first_word_span(line.c_str(), &start, &length);
  }
  return 0;
}

}  // namespace fuzz
