/*
 * Formats log text and delivers it to the front end's callback, or to stderr while there is none.
 * The LOG_* macros filter by severity and pass a record to the appender, which flattens it to one
 * line and calls lr_log. On the front-end thread that line goes straight out after the queued
 * ones; on other threads it waits in a mutex-guarded queue for the next flush. The callback,
 * thread id and logger settings are atomics, so they can be read without the lock. The thread must
 * be marked before its lines can count as front-end lines.
 */
#include "ground/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct lr_log_line {
  unsigned level;
  std::string text;
};

// Once this many lines wait, new ones are counted instead of stored, which bounds the memory used
// between flushes.
constexpr size_t queue_limit = 256;
constexpr size_t line_limit = 1024;  // formatted text is cut to 1023 characters

std::mutex lr_log_mutex;
std::vector<lr_log_line> lr_log_queue;
// Guarded by lr_log_mutex, like the queue.
unsigned lr_log_dropped = 0;

std::atomic<log_line_fn> log_callback{nullptr};
std::atomic<std::thread::id> lr_main_thread{};
std::atomic<log_message_fn> message_sink{nullptr};

std::atomic<bool> logger_made{false};
std::atomic<int> logger_max{plog::none};
RetroAppender appender;

bool usage_shown = false;
bool console_banner_shown = false;

}  // namespace

void log_set_callback(log_line_fn callback) { log_callback.store(callback); }
void log_set_message_sink(log_message_fn sink) { message_sink.store(sink); }
void log_set_main_thread() { lr_main_thread.store(std::this_thread::get_id()); }
bool log_on_main_thread() { return lr_main_thread.load() == std::this_thread::get_id(); }

void lr_log(unsigned level, const char* format, ...) {
  char text[line_limit];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // A negative result means formatting failed and the buffer can't be relied on, so an empty line
  // is sent.
  if (n < 0) text[0] = '\0';

  log_line_fn cb = log_callback.load();
  if (!cb) {
    fprintf(stderr, "[Lorvek] %s\n", text);
    return;
  }
  // Queued lines go out first because they were logged earlier. lr_log_flush takes the mutex
  // itself, so it must not be held here.
  if (log_on_main_thread()) {
    lr_log_flush();
    cb(level, text);
    return;
  }
  std::lock_guard<std::mutex> lock(lr_log_mutex);
  if (lr_log_queue.size() >= queue_limit)
    ++lr_log_dropped;
  else
    lr_log_queue.push_back({level, text});
}

// Calls the callback on the calling thread, so it belongs on the front-end thread.
void lr_log_flush() {
  std::vector<lr_log_line> taken;
  unsigned dropped;
  {
    // The lock covers only the swap. The callback runs after it is released, so a callback that
    // logs can't deadlock and other threads can keep queueing meanwhile.
    std::lock_guard<std::mutex> lock(lr_log_mutex);
    taken.swap(lr_log_queue);
    dropped = lr_log_dropped;
    lr_log_dropped = 0;
  }
  log_line_fn cb = log_callback.load();
  if (!cb) return;
  for (const auto& line : taken) cb(line.level, line.text.c_str());
  // Comes last because lines are dropped only once the queue is full, so they are newer than those
  // kept. With 300 lines queued between flushes, 256 are delivered and then "44 log messages
  // dropped".
  if (dropped != 0) cb(LR_LOG_WARN, (std::to_string(dropped) + " log messages dropped").c_str());
}

void logger_create(plog::Severity max_severity) {
  // A second call changes nothing, not even the maximum severity.
  if (logger_made.load()) return;
  // Stored before the flag, so a thread that sees the logger as made also sees its maximum.
  logger_max.store(max_severity);
  logger_made.store(true);
}
bool logger_exists() { return logger_made.load(); }
plog::Severity logger_max_severity() { return plog::Severity(logger_max.load()); }
void logger_set_max_severity(plog::Severity max_severity) { logger_max.store(max_severity); }
// Lower numbers are more severe: with a maximum of info (4), warning (3) passes and debug (5) does
// not. A severity of none is refused explicitly, since 0 would pass the comparison.
bool logger_accepts(plog::Severity severity) {
  return logger_made.load() && severity != plog::none && int(severity) <= logger_max.load();
}

// Takes the text between the last blank before the first "(" and that "(". In "void
// printline(const char*, ...)" the blank is at 4 and the parenthesis at 14, so nine characters
// from 5 are kept. Text without "(" comes back whole, and null gives an empty string.
std::string log_function_name(const char* signature) {
  std::string s = signature ? signature : "";
  size_t paren = s.find('(');
  if (paren == std::string::npos) return s;
  size_t blank = s.rfind(' ', paren);
  size_t start = blank == std::string::npos ? 0 : blank + 1;
  return s.substr(start, paren - start);
}

void RetroAppender::write(const plog::Record& record) {
  // Debug and verbose records both keep this level.
  unsigned level = LR_LOG_DEBUG;
  if (record.severity == plog::fatal || record.severity == plog::error)
    level = LR_LOG_ERROR;
  else if (record.severity == plog::warning)
    level = LR_LOG_WARN;
  else if (record.severity == plog::info)
    level = LR_LOG_INFO;
  std::string text = log_function_name(record.function) + "@" + std::to_string(record.line) + ": " + record.message;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // The text goes through "%s" so that a percent sign in a message isn't read as a format.
  lr_log(level, "%s", text.c_str());
}

void logger_write(plog::Severity severity, const char* function, unsigned line, const std::string& message) {
  appender.write({severity, function, line, message});
}

std::string string_vprintf(const char* format, va_list args) {
  va_list measure;
  // The measuring pass consumes its argument list, so it works on a copy and leaves args for the
  // second pass.
  va_copy(measure, args);
  int n = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (n < 0) return "...";
  std::string out(size_t(n), '\0');
  // The extra byte is the terminator, which lands on the string's own closing null.
  vsnprintf(out.data(), size_t(n) + 1, format, args);
  return out;
}

std::string string_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = string_vprintf(format, args);
  va_end(args);
  return out;
}

// Goes through the logger once it exists. Before that it writes to stdout, with the version line
// ahead of the first text only.
void printline(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = string_vprintf(format, args);
  va_end(args);
  if (logger_exists()) {
    LOGI("%s", text.c_str());
    return;
  }
  if (!console_banner_shown) {
    fprintf(stdout, "[version] Vantrel Flarn: %s\n", version_engine_text());
    console_banner_shown = true;
  }
  fprintf(stdout, "[console] %s\n", text.c_str());
}

void printnotice(const char* text) { LOGW("%s", text ? text : "(null)"); }

void printerror(const char* text) {
  // After the usage text, both the log line and the on-screen message are suppressed.
  if (usage_shown) return;
  LOGE("%s", text ? text : "(null)");
  if (const log_message_fn sink = message_sink.load()) sink(text);
}

bool log_usage_shown() { return usage_shown; }
void log_reset_for_load() { usage_shown = false; }

void printusage() {
  static const char* const usage_text =
      "\n"
      "Vantrel Flarn 3.0.2-libretro\n"
      "\n"
      "  Usage: vantrel <game> vldp -framefile <framefile.txt> ...\n"
      "\n"
      "  The above arguments are, at minimum, required:\n"
      "\n"
      "      - <game> consists of a supported Lorvek ROM or 'flarn'\n"
      "\n"
      "      - Flarn requires an argument defining the LUA location.\n"
      "        Zipped LUA ROM files are recommended via:\n"
      "        -zlua <game.zip>\n"
      "\n"
      "        -script <game.flarn> defines legacy unpacked LUA.\n"
      "        <game.flarn> should identify the startup LUA file.\n"
      "\n"
      "      - Other common arguments:\n"
      "\n"
      "        -bezel <game.png>\n"
      "        -fullscreen\n"
      "        -gamepad\n"
      "        -linear_scale\n"
      "\n"
      "      - Common Flarn arguments:\n"
      "\n"
      "        -blend_sprites\n"
      "        -manymouse\n"
      "        -usealt <game>\n"
      "\n"
      "  See documentation for a full list of available arguments:\n"
      "\n"
      "  README.md, in the Lorvek source tree\n"
      "\n"
      "  Use -version to display build information.\n"
      "\n";
  LOGI("%s", usage_text);
  // Silences printerror until log_reset_for_load clears it for the next load.
  usage_shown = true;
}

const char* version_platform_text() { return "libretro"; }
const char* version_sdl_text() { return "SDL3 (static)"; }
const char* version_core_text() { return "libretro core 0.2.0"; }
const char* version_engine_text() { return "3.0.2-libretro"; }
const char* vldp_host_name() { return "libretro"; }
