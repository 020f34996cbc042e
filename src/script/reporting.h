// The script engine's one reporting path. Every line handed to the host begins with "FLARN: ".
//   qvx_print   information and complaints that let the script go on (host `print`, info level)
//   qvx_fatal   misuse or failures that end the run: the first one of the run plays the grumble and
//               pauses a second of emulated time first; then the line (host `print_error`) and the
//               quit request (host `request_quit`). It returns: the run ends when the loop next
//               looks at the quit flag.
//   qvx_error   script errors the engine finds: "Script Error!" at error level, then qvx_fatal
//   qvx_trace   the script's call stack at warning level, when tracing is on
//   qvx_lua_error  a Lua error outside every protected call of the script (a "panic"): the error,
//               the call stack and the quit request; the engine then leaves the state alone
// Messages are formatted into 2048 bytes (at most 2047 characters; longer ones are cut).
#pragma once
#include <cstdarg>
#include <string>

#include "ground/log.h"
#include "script/script_engine.h"

void qvx_print(script_engine& engine, const char* format, ...) __attribute__((format(printf, 2, 3)));
void qvx_fatal(script_engine& engine, const char* format, ...) __attribute__((format(printf, 2, 3)));
void qvx_error(script_engine& engine, const char* format, ...) __attribute__((format(printf, 2, 3)));
void qvx_vprint(script_engine& engine, const char* format, va_list args);
void qvx_verror(script_engine& engine, const char* format, va_list args);
void qvx_trace(script_engine& engine, lua_State* L);
// As the message handler of the engine's protected calls (and Lua's panic function): reports, then
// leaves the error value as it is.
int qvx_lua_error(lua_State* L);

// "FLARN: " followed by the formatted text, or "..." when the text is empty.
std::string qvx_format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A log record of the engine, made by qvx_format, under the reporting function's name.
#define QVX_LOG(severity, ...)                                                        \
  do {                                                                                \
    if (logger_accepts(severity))                                                     \
      logger_write(severity, __PRETTY_FUNCTION__, __LINE__, qvx_format(__VA_ARGS__)); \
  } while (0)
