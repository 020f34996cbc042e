#include "script/lua/rs232_library.h"

#include <iterator>

namespace {

struct named_value {
  const char* name;
  int value;
};

// Each group numbered from 0 in its order.
constexpr named_value constants[] = {
    {"RS232_BAUD_300", 0},        {"RS232_BAUD_2400", 1},      {"RS232_BAUD_4800", 2},
    {"RS232_BAUD_9600", 3},       {"RS232_BAUD_19200", 4},     {"RS232_BAUD_38400", 5},
    {"RS232_BAUD_57600", 6},      {"RS232_BAUD_115200", 7},    {"RS232_BAUD_460800", 8},
    {"RS232_DATA_5", 0},          {"RS232_DATA_6", 1},         {"RS232_DATA_7", 2},
    {"RS232_DATA_8", 3},          {"RS232_PARITY_NONE", 0},    {"RS232_PARITY_ODD", 1},
    {"RS232_PARITY_EVEN", 2},     {"RS232_STOP_1", 0},         {"RS232_STOP_2", 1},
    {"RS232_FLOW_OFF", 0},        {"RS232_FLOW_HW", 1},        {"RS232_FLOW_XON_XOFF", 2},
    {"RS232_DTR_OFF", 0},         {"RS232_DTR_ON", 1},         {"RS232_RTS_OFF", 0},
    {"RS232_RTS_ON", 1},          {"RS232_ERR_NOERROR", 0},    {"RS232_ERR_UNKNOWN", 1},
    {"RS232_ERR_OPEN", 2},        {"RS232_ERR_CLOSE", 3},      {"RS232_ERR_FLUSH", 4},
    {"RS232_ERR_CONFIG", 5},      {"RS232_ERR_READ", 6},       {"RS232_ERR_WRITE", 7},
    {"RS232_ERR_SELECT", 8},      {"RS232_ERR_TIMEOUT", 9},    {"RS232_ERR_IOCTL", 10},
    {"RS232_ERR_PORT_CLOSED", 11},
};

constexpr int error_open = 2;

constexpr const char* error_texts[] = {
    "no error",
    "unknown error",
    "error while opening port",
    "error while closing port",
    "error while flushing port",
    "error while configuring port",
    "error while reading from port",
    "error while writing to port",
    "error in select()",
    "timeout",
    "error in ioctl()",
    "port closed",
};

int rs232_open(lua_State* L) {
  luaL_checkstring(L, 1);
  lua_pushinteger(L, error_open);
  lua_pushnil(L);
  return 2;
}

int rs232_error_tostring(lua_State* L) {
  const lua_Integer code = luaL_checkinteger(L, 1);
  const bool known = code >= 0 && code < lua_Integer(std::size(error_texts));
  lua_pushstring(L, known ? error_texts[code] : "unknown error");
  return 1;
}

const luaL_Reg functions[] = {{"open", rs232_open}, {"error_tostring", rs232_error_tostring}, {nullptr, nullptr}};

}  // namespace

int luaopen_luars232(lua_State* L) {
  luaL_register(L, "luars232", functions);
  for (const named_value& c : constants) {
    lua_pushinteger(L, c.value);
    lua_setfield(L, -2, c.name);
  }
  return 1;
}
