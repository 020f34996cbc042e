/*
 * Collects log lines in one process-wide list that the free functions and log_capture objects
 * share. install_capture raises a level, registers capture_line as the front end's callback and
 * empties the list; remove_capture undoes the first two and leaves the lines readable.
 */
#include "log_capture.h"

#include <chrono>
#include <cstdarg>
#include <memory>
#include <thread>

#include "frontend/callbacks.h"

namespace test_log {
namespace {

void RETRO_CALLCONV capture_line(retro_log_level level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string received = string_vprintf(format, args);
  va_end(args);
  // A copy is trimmed, so that `received` keeps the prefix and line breaks for tests that check
  // the exact output.
  std::string text = received;
  const std::string prefix = "[Lorvek] ";
  if (text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
  while (!text.empty() && text.back() == '\n') text.pop_back();
  captured_lines().push_back({int(level), std::move(received), std::move(text)});
}

// The levels the installed captures set, innermost last.
std::vector<std::unique_ptr<log_level>>& capture_levels() {
  static std::vector<std::unique_ptr<log_level>> levels;
  return levels;
}

}  // namespace

std::vector<log_line>& captured_lines() {
  static std::vector<log_line> lines;
  return lines;
}

size_t logged_count(const std::string& fragment) {
  size_t n = 0;
  for (const log_line& line : captured_lines()) n += line.text.find(fragment) != std::string::npos;
  return n;
}

bool logged(const std::string& fragment) { return logged_count(fragment) > 0; }

log_level::log_level(plog::Severity max_severity) {
  // The logger has to exist before its level can be read and replaced.
  logger_create(max_severity);
  previous_ = logger_max_severity();
  logger_set_max_severity(max_severity);
}

log_level::~log_level() { logger_set_max_severity(previous_); }

void install_capture(plog::Severity max_severity) {
  capture_levels().push_back(std::make_unique<log_level>(max_severity));
  log_reset_for_load();
  log_set_main_thread();
  lr_install_log_interface(capture_line);
  // Lines still waiting from before are flushed into the capture first, then dropped by the clear,
  // so they cannot show up in the new test.
  lr_log_flush();
  captured_lines().clear();
}

void remove_capture() {
  lr_install_log_interface(nullptr);
  // Destroying the newest log_level restores the level that was in force before it.
  if (!capture_levels().empty()) capture_levels().pop_back();
}

std::string log_capture::message(const log_line& line) {
  // "run@12: disc: ready" gives "disc: ready", since only the first separator counts; a line
  // without one is returned whole.
  const size_t colon = line.text.find(": ");
  return colon == std::string::npos ? line.text : line.text.substr(colon + 2);
}

std::string log_capture::function(const log_line& line) { return line.text.substr(0, line.text.find('@')); }

bool log_capture::wait_for_message(const std::function<bool(const std::string&)>& matches) const {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    lr_log_flush();
    // Each attempt searches the whole list again, so a line captured before the call also matches.
    for (const log_line& line : lines())
      if (matches(message(line))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace test_log
