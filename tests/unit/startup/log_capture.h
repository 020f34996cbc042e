// Captures the core's log lines as the front end would receive them, for tests that assert them.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "startup/log.h"

namespace startup_test {

struct log_line {
  int level;
  std::string text;  // without the "[Lorvek] " prefix and the line break
};

inline std::vector<log_line>& captured_lines() {
  static std::vector<log_line> lines;
  return lines;
}

inline void capture_line(int level, const char* format, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  std::string text = buffer;
  const std::string prefix = "[Lorvek] ";
  if (text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
  while (!text.empty() && text.back() == '\n') text.pop_back();
  captured_lines().push_back({level, text});
}

// Installs the capture for the life of one test.
class log_capture {
 public:
  log_capture() {
    lr_logger_create(plog::verbose);
    lr_log_set_main_thread();
    lr_log_set_callback(capture_line);
    lr_log_flush();
    captured_lines().clear();
  }
  ~log_capture() { lr_log_set_callback(nullptr); }
  log_capture(const log_capture&) = delete;
  log_capture& operator=(const log_capture&) = delete;

  const std::vector<log_line>& lines() const { return captured_lines(); }
  void clear() { captured_lines().clear(); }
  // The message part of the record: what follows "function@line: ".
  static std::string message(const log_line& line) {
    const size_t colon = line.text.find(": ");
    return colon == std::string::npos ? line.text : line.text.substr(colon + 2);
  }
  static std::string function(const log_line& line) { return line.text.substr(0, line.text.find('@')); }
};

}  // namespace startup_test
