// qvx_call_lua: the one way the engine and the scripted game class call a script function, by
// its global name and a signature: "d", "i" and "s" push a double, an int and a text from the
// arguments, and after a ">" each character takes one result into the next argument (an int*, a
// double* or a const char**). A function the script does not define is skipped. A failed call is
// logged; a second failure in a row ends the run. A text result stays valid until the next call.
#pragma once
#include <cstdarg>

#include "script/script_engine.h"

void qvx_call_lua(script_engine& engine, const char* function, const char* signature, ...);
void qvx_call_lua_v(script_engine& engine, const char* function, const char* signature, va_list args);
