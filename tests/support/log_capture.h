// Captures the core's log lines as the front end would receive them, for tests that assert them.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ground/log.h"

namespace test_log {

struct log_line {
  int level;
  std::string received;  // exactly as handed to the front end
  std::string text;      // without the "[Lorvek] " prefix and the line break
};

std::vector<log_line>& captured_lines();
bool logged(const std::string& fragment);
size_t logged_count(const std::string& fragment);

// The logger keeps the level of the first retro_init for the life of the process, as the core
// must; a test that needs another level sets it (creating the logger when there is none yet) for
// its own life, and the level in force before comes back afterwards.
class log_level {
 public:
  explicit log_level(plog::Severity max_severity);
  ~log_level();
  log_level(const log_level&) = delete;
  log_level& operator=(const log_level&) = delete;

 private:
  plog::Severity previous_;
};

// Sets the logger's level to `max_severity`, makes this the front-end thread, hands the capture to
// the logger as the front end's callback and starts from an empty list. remove_capture takes the
// callback away and puts the level back; the two pair up and may nest.
void install_capture(plog::Severity max_severity);
void remove_capture();

// Installs the capture for the life of one test.
class log_capture {
 public:
  explicit log_capture(plog::Severity max_severity = plog::verbose) { install_capture(max_severity); }
  ~log_capture() { remove_capture(); }
  log_capture(const log_capture&) = delete;
  log_capture& operator=(const log_capture&) = delete;

  const std::vector<log_line>& lines() const { return captured_lines(); }
  void clear() { captured_lines().clear(); }
  // The message part of the record: what follows "function@line: ".
  static std::string message(const log_line& line);
  static std::string function(const log_line& line);
  // Lines from other threads reach the capture when this thread flushes them: flushes until the
  // message of a line satisfies `matches`, giving up after about a second.
  bool wait_for_message(const std::function<bool(const std::string&)>& matches) const;
};

}  // namespace test_log
