// The one logging path of the core. Any thread may call lr_log; only the front-end thread ever
// talks to the front end, so lines from other threads are queued (at most 256) and flushed there.
// The structured path (LOG_* macros, printline/printnotice/printerror) builds records with the
// reporting function's name and line, which the core's appender turns into "function@line: text".
#pragma once
#include <cstdarg>
#include <cstdint>
#include <string>

namespace plog {
enum Severity { none = 0, fatal = 1, error = 2, warning = 3, info = 4, debug = 5, verbose = 6 };

// One log statement: its severity, the reporting function's full signature (__PRETTY_FUNCTION__),
// its source line and its message.
struct Record {
  Severity severity;
  const char* function;
  unsigned line;
  std::string message;
};

// Where the logger sends every record that passes its maximum severity.
class IAppender {
 public:
  virtual ~IAppender() = default;
  virtual void write(const Record& record) = 0;
};
}  // namespace plog

// The logger's only appender: the record as "function@line: message" through lr_log, at the
// libretro level of its severity.
class RetroAppender : public plog::IAppender {
 public:
  void write(const plog::Record& record) override;
};

// libretro log levels, as lr_log takes them.
enum : unsigned { LR_LOG_DEBUG = 0, LR_LOG_INFO = 1, LR_LOG_WARN = 2, LR_LOG_ERROR = 3 };

// Where a finished line goes: its libretro level and its text, without the core's prefix or a line
// break. The front end's own variadic callback is called by the layer that knows its type (a call
// through any other function type is undefined, and clang's sanitizer stops at it).
using log_line_fn = void (*)(unsigned level, const char* text);

void lr_log(unsigned level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void lr_log_flush();

// The front end's log sink (null until it hands over its log interface).
void log_set_callback(log_line_fn callback);
// Where printerror's text goes besides the log: the front end's on-screen message. Until the front
// end installs it, printerror only logs.
using log_message_fn = void (*)(const char* text);
void log_set_message_sink(log_message_fn sink);
// Marks the calling thread as the front-end thread.
void log_set_main_thread();
bool log_on_main_thread();

// The logger: created once for the life of the library with its maximum severity.
void logger_create(plog::Severity max_severity);
bool logger_exists();
bool logger_accepts(plog::Severity severity);
// The maximum severity, and a change of it, as plog's logger offers (the core itself never changes
// it once created; a test that needs another level sets it and puts it back).
plog::Severity logger_max_severity();
void logger_set_max_severity(plog::Severity max_severity);
// Hands one record to the logger's appender.
void logger_write(plog::Severity severity, const char* function, unsigned line, const std::string& message);
// "void printline(const char*, ...)" -> "printline".
std::string log_function_name(const char* signature);

std::string string_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string string_vprintf(const char* format, va_list args);

void printline(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printnotice(const char* text);
void printerror(const char* text);
void printusage();
bool log_usage_shown();
// A new load: printerror speaks again even when an earlier load printed the usage text.
void log_reset_for_load();

const char* version_platform_text();
const char* version_sdl_text();
const char* version_core_text();
const char* version_engine_text();
const char* vldp_host_name();

// Structured log statements: LOG_INFO << "text" style is not needed; these take printf formats.
#define LOG_RECORD(sev, ...)                                                        \
  do {                                                                              \
    if (logger_accepts(sev))                                                        \
      logger_write(sev, __PRETTY_FUNCTION__, __LINE__, string_printf(__VA_ARGS__)); \
  } while (0)
#define LOGF(...) LOG_RECORD(plog::fatal, __VA_ARGS__)
#define LOGE(...) LOG_RECORD(plog::error, __VA_ARGS__)
#define LOGW(...) LOG_RECORD(plog::warning, __VA_ARGS__)
#define LOGI(...) LOG_RECORD(plog::info, __VA_ARGS__)
#define LOGD(...) LOG_RECORD(plog::debug, __VA_ARGS__)
#define LOGV(...) LOG_RECORD(plog::verbose, __VA_ARGS__)
