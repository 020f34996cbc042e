#include "script/srt_parser.h"

#include <climits>
#include <cmath>
#include <optional>

namespace {

// The file's lines, each ending at a line feed; a last line without one still counts.
class line_reader {
 public:
  explicit line_reader(std::string_view bytes) : bytes_(bytes) {}
  std::optional<std::string_view> next() {
    if (at_ >= bytes_.size()) return std::nullopt;
    const size_t end = bytes_.find('\n', at_);
    const size_t stop = end == std::string_view::npos ? bytes_.size() : end;
    const std::string_view line = bytes_.substr(at_, stop - at_);
    at_ = stop == bytes_.size() ? stop : stop + 1;
    ++number_;
    return line;
  }
  size_t number() const { return number_; }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
  size_t number_ = 0;
};

// Trailing tabs, carriage returns and spaces, then leading spaces and tabs.
std::string_view trimmed(std::string_view line) {
  const size_t last = line.find_last_not_of("\t\r ");
  if (last == std::string_view::npos) return {};
  line = line.substr(0, last + 1);
  return line.substr(line.find_first_not_of(" \t"));
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A decimal integer after optional white space and a sign, as scanf's %d reads it; one beyond the
// int range is held at its limit.
bool scan_int(std::string_view text, size_t& at, int& out) {
  while (at < text.size() && is_blank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const size_t first_digit = at;
  long long value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    if (value <= INT_MAX) value = value * 10 + (text[at] - '0');
  if (at == first_digit) return false;
  if (negative) value = -value;
  out = int(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
  return true;
}

bool scan_literal(std::string_view text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// "%d:%d:%d,%d": hours, minutes, seconds and milliseconds; anything after the fourth is ignored.
bool scan_time(std::string_view text, double fps, int& frame) {
  int h = 0, m = 0, s = 0, ms = 0;
  size_t at = 0;
  if (!(scan_int(text, at, h) && scan_literal(text, at, ':') && scan_int(text, at, m) &&
        scan_literal(text, at, ':') && scan_int(text, at, s) && scan_literal(text, at, ',') &&
        scan_int(text, at, ms)))
    return false;
  frame = srt_time_to_frame(h, m, s, ms, fps);
  return true;
}

void skip(srt_parse_result& result, size_t line, const char* why) {
  if (result.warnings.size() < srt_warnings_kept)
    result.warnings.push_back("line " + std::to_string(line) + ": " + why + "; the entry is skipped");
  ++result.skipped;
}

}  // namespace

int srt_time_to_frame(int hours, int minutes, int seconds, int milliseconds, double fps) {
  const double time = hours * 3600.0 + minutes * 60.0 + seconds + milliseconds / 1000.0;
  const double frame = std::trunc(time * fps + 0.5);
  if (!(frame >= double(INT_MIN))) return INT_MIN;
  if (frame > double(INT_MAX)) return INT_MAX;
  return int(frame);
}

srt_parse_result parse_srt(std::string_view bytes, double fps) {
  srt_parse_result result;
  line_reader lines(bytes);
  for (;;) {
    // The entry's number line: any line that is not blank; its content is not used.
    std::optional<std::string_view> line;
    do {
      line = lines.next();
    } while (line && trimmed(*line).empty());
    if (!line) break;
    const std::optional<std::string_view> timing_line = lines.next();
    if (!timing_line) break;
    const std::string_view timing = trimmed(*timing_line);
    const size_t arrow = timing.find("-->");
    if (arrow == std::string_view::npos) {
      skip(result, lines.number(), "no \"-->\" in the timing line");
      continue;
    }
    m_srtType entry;
    if (!scan_time(trimmed(timing.substr(0, arrow)), fps, entry.start_frame) ||
        !scan_time(trimmed(timing.substr(arrow + 3)), fps, entry.end_frame)) {
      skip(result, lines.number(), "the times are not hours:minutes:seconds,milliseconds");
      continue;
    }
    result.converted = true;
    for (line = lines.next(); line && !trimmed(*line).empty(); line = lines.next()) {
      if (!entry.text.empty()) entry.text += '\n';
      entry.text += trimmed(*line);
    }
    if (!entry.text.empty()) result.entries.push_back(std::move(entry));
  }
  return result;
}
