/*
 * Splits text into lines and words and writes bounded decimal numbers, keeping no state between
 * calls. A caller walks a text by feeding each pointer returned by the line reader back in until
 * it gets null.
 */
#include <algorithm>

#include "ground/wrk_file.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_line_end(char c) { return c == '\r' || c == '\n'; }

}  // namespace

const char* read_text_line(const char* text, std::string& line) {
  line.clear();
  if (!text) return nullptr;
  const char* p = text;
  while (*p && !is_line_end(*p)) line.push_back(*p++);
  if (!*p) return nullptr;
  while (is_line_end(*p)) ++p;
  // Line ends that close the text give null here, so a final newline does not produce an extra
  // empty line.
  return *p ? p : nullptr;
}

bool split_first_word(const char* line, std::string& word, std::string& rest) {
  if (!line) return false;
  const char* start = line;
  while (is_blank(*start)) ++start;
  if (!*start) return false;
  const char* end = start;
  while (*end && !is_blank(*end)) ++end;
  word.assign(start, end);
  rest.assign(end);
  return true;
}

bool get_path_directory(const std::string& path, std::string& folder) {
  if (path.size() < 2) return false;
  const size_t last = path.find_last_of("/\\");
  if (last == std::string::npos) return false;
  folder = path.substr(0, last + 1);
  return true;
}

void itoa_bounded(int32_t value, char* buffer, size_t size) {
  if (!buffer || size <= 2) return;
  // Negating in unsigned arithmetic gives the lowest value, -2147483648, its magnitude without
  // signed overflow.
  uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
  size_t n = 0;
  // Digits come out lowest first and are reversed at the end. Stopping at size - 2 reserves room
  // for the sign and the NUL: -12345 with size 5 becomes "-345".
  do {
    buffer[n++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0 && n < size - 2);
  if (value < 0) buffer[n++] = '-';
  buffer[n] = '\0';
  std::reverse(buffer, buffer + n);
}

bool first_word_span(const char* text, const char** start, int32_t* length) {
  const char* p = text;
  while (p && is_blank(*p)) ++p;
  const bool found = p && *p;
  const char* end = p;
  while (found && *end && !is_blank(*end)) ++end;
  if (start) *start = found ? p : nullptr;
  if (length) *length = found ? int32_t(end - p) : 0;
  return found;
}
