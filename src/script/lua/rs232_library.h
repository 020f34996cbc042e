// The serial-port library of script states (global "luars232"): the constants of the serial-port
// interface scripts are written against (baud rates, data bits, parity, stop bits, flow control,
// DTR and RTS states, error codes) and its two functions. Scripts get no serial port: open always
// answers RS232_ERR_OPEN and no port.
//   luars232.open(name)             RS232_ERR_OPEN, nil
//   luars232.error_tostring(code)   the text of an error code
#pragma once
#include "script/lua/lua_api.h"

int luaopen_luars232(lua_State* L);
