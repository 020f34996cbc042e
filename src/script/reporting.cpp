/*
 * Turns printf-style messages into prefixed lines for the host and records for the log, and lists
 * the Lua call stack when a script goes wrong. The variadic functions hand their arguments to the
 * va_list ones; script errors pass through the fatal path, which asks the host to quit. The engine
 * carries the state between calls: whether it is running, whether the trace notice was given and
 * whether Lua panicked.
 */
#include "script/reporting.h"

#include <cstdarg>
#include <cstdio>

#include "machine/machine_clock.h"
#include "sound/sound.h"

namespace {

constexpr size_t message_size = 2048;
constexpr const char* prefix = "FLARN: ";
// Must stay equal to the length of the prefix text, since qvx_format uses it to tell an empty
// message from a real one.
constexpr size_t prefix_length = 7;
constexpr uint32_t first_fatal_pause_ms = 1000;

struct message_buffer {
  char text[message_size];
};

void format_message(message_buffer& out, const char* format, va_list args) {
  // A negative result means the formatting failed, so the buffer becomes an empty string and the
  // line is just the prefix.
  if (std::vsnprintf(out.text, sizeof out.text, format, args) < 0) out.text[0] = '\0';
}

std::string report_line(const message_buffer& message) { return std::string(prefix) + message.text; }

void fatal_line(script_engine& engine, const std::string& line) {
  if (engine.qvx_running) {
    sound::play_grumble();
    machine_clock::delay(first_fatal_pause_ms);
    // Clearing the flag makes later fatal reports skip the sound and the pause while it stays
    // false.
    engine.qvx_running = false;
  }
  engine.host.print_error(line.c_str());
  engine.host.request_quit();
}

const char* text_or_null(const char* text) { return text ? text : "(null)"; }

// Level `level` of the call stack, counted from the running function outwards; false past the last.
bool stack_level(lua_State* L, int level, lua_Debug& out) {
  if (!lua_getstack(L, level, &out)) return false;
  lua_getinfo(L, "nSl", &out);
  // Lua leaves the name null when it finds none for a function, and the callers print it with %s.
  if (!out.name) out.name = "(null)";
  return true;
}

}  // namespace

std::string qvx_format(const char* format, ...) {
  const std::string with_prefix = std::string(prefix) + format;
  va_list args;
  va_start(args, format);
  va_list measure;
  // Measuring uses up a va_list, so it works on a copy and args is still unread for the second
  // pass.
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, with_prefix.c_str(), measure);
  va_end(measure);
  std::string out = "...";
  // For the text "hi" the length is 9: ten bytes make room for the terminator, then the string is
  // trimmed to 9. A length of 7 (prefix alone) or a negative one (failure) keeps the dots.
  if (length > int(prefix_length)) {
    out.assign(size_t(length) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), with_prefix.c_str(), args);
    out.resize(size_t(length));
  }
  va_end(args);
  return out;
}

void qvx_vprint(script_engine& engine, const char* format, va_list args) {
  message_buffer message;
  format_message(message, format, args);
  engine.host.print(report_line(message).c_str());
}

void qvx_print(script_engine& engine, const char* format, ...) {
  va_list args;
  va_start(args, format);
  qvx_vprint(engine, format, args);
  va_end(args);
}

void qvx_fatal(script_engine& engine, const char* format, ...) {
  message_buffer message;
  va_list args;
  va_start(args, format);
  format_message(message, format, args);
  va_end(args);
  fatal_line(engine, report_line(message));
}

void qvx_verror(script_engine& engine, const char* format, va_list args) {
  QVX_LOG(plog::error, "Script Error!");
  message_buffer message;
  format_message(message, format, args);
  // The text is already formatted; passed as the format itself, a percent sign in it would be read
  // as a conversion.
  qvx_fatal(engine, "%s", message.text);
}

void qvx_error(script_engine& engine, const char* format, ...) {
  va_list args;
  va_start(args, format);
  qvx_verror(engine, format, args);
  va_end(args);
}

void qvx_trace(script_engine& engine, lua_State* L) {
  if (!(engine.qvx_flags & QVX_TRACE)) return;
  if (engine.qvx_flags & QVX_ZIP_ASSETS) {
    if (!engine.zip_trace_noticed) QVX_LOG(plog::warning, "Uncompress the ROM to enable trace debugging.");
    engine.zip_trace_noticed = true;
    return;
  }
  lua_Debug info{};
  for (int level = 0; stack_level(L, level, info); ++level)
    QVX_LOG(plog::warning, " %d: function `%s' at line %d %s", level, info.name, info.currentline, info.short_src);
}

int qvx_lua_error(lua_State* L) {
  script_engine& engine = script_engine::of(L);
  QVX_LOG(plog::error, "Flarn has paniced!  Very bad!");
  // lua_tostring gives null for an error value that is neither a string nor a number, such as a
  // table.
  qvx_print(engine, "Error:  %s", text_or_null(lua_tostring(L, -1)));
  qvx_print(engine, "Stack trace:");
  // Level 0 of the stack is this handler itself; the levels shown start with the function that
  // raised the error.
  lua_Debug info{};
  for (int level = 0; stack_level(L, level + 1, info); ++level)
    QVX_LOG(plog::warning, " %d: function '%s' at line %d %s", level, info.name, info.currentline, info.short_src);
  qvx_print(engine, "Trace complete.");
  engine.panicked = true;
  engine.host.request_quit();
  // One result is returned: the error value, still on top of the stack.
  return 1;
}
