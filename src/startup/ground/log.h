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
}

// libretro log levels, as lr_log takes them.
enum : unsigned { LR_LOG_DEBUG = 0, LR_LOG_INFO = 1, LR_LOG_WARN = 2, LR_LOG_ERROR = 3 };

using lr_log_printf_fn = void (*)(int level, const char* fmt, ...);

void lr_log(unsigned level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void lr_log_flush();

// The front end's log callback (null until it hands over its log interface).
void lr_log_set_callback(lr_log_printf_fn callback);
// Marks the calling thread as the front-end thread.
void lr_log_set_main_thread();
bool lr_log_on_main_thread();

// The logger: created once for the life of the library with its maximum severity.
void lr_logger_create(plog::Severity max_severity);
// A new maximum severity for the existing logger (a harness that captures at its own level).
void lr_logger_set_max_severity(plog::Severity max_severity);
bool lr_logger_exists();
bool lr_logger_accepts(plog::Severity severity);
// Writes one record through the core's appender. `function` is the full signature
// (__PRETTY_FUNCTION__); the appender keeps only the name.
void lr_logger_write(plog::Severity severity, const char* function, unsigned line, const std::string& message);
// "void printline(const char*, ...)" -> "printline".
std::string lr_log_function_name(const char* signature);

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
#define LR_LOG_RECORD(sev, ...)                                                          \
  do {                                                                                   \
    if (lr_logger_accepts(sev))                                                          \
      lr_logger_write(sev, __PRETTY_FUNCTION__, __LINE__, string_printf(__VA_ARGS__));   \
  } while (0)
#define LOGF(...) LR_LOG_RECORD(plog::fatal, __VA_ARGS__)
#define LOGE(...) LR_LOG_RECORD(plog::error, __VA_ARGS__)
#define LOGW(...) LR_LOG_RECORD(plog::warning, __VA_ARGS__)
#define LOGI(...) LR_LOG_RECORD(plog::info, __VA_ARGS__)
#define LOGD(...) LR_LOG_RECORD(plog::debug, __VA_ARGS__)
#define LOGV(...) LR_LOG_RECORD(plog::verbose, __VA_ARGS__)
