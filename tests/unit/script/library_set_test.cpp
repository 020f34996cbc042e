// The libraries of a script state and the engine's changes to them.
#include <gtest/gtest.h>

#include <fstream>

#include "lua_test_state.h"
#include "script/lua/module_openers.h"
#include "support/paths.h"

// The modules' own headers need Lua's before them.
extern "C" {
#include <lua-lpeg.h>
#include <md5.h>
}

namespace {

using script_test::lua_state;

// Runs short pieces of Lua in a state opened with the engine's library set and compares the first
// result, turned into text, with the expected text. Most tests hand a table of cases to
// expect_results, which runs them one after another in a single state; tests that need files, the
// raw stack or a recorded value hold a state themselves. The version test also opens the linked
// modules alone in a plain state, so both sides can be compared without naming a release.
TEST(ScriptLibraries, OpenInTheirOrder) {
  std::vector<std::string> names;
  for (const script_library& library : script_libraries()) names.push_back(library.name);
  // Comparing whole vectors pins the order as well as the names, so a library added, dropped or
  // moved fails here.
  EXPECT_EQ(names, (std::vector<std::string>{"", "package", "table", "io", "os", "string", "math", "debug", "lfs",
                                             "bit", "cjson", "md5", "socket", "lpeg", "rs232", "random"}));
  lua_state s;
  // The state opens its libraries inside lua_pcall, so an error raised by an opener shows up as
  // false here.
  EXPECT_TRUE(s.opened);
}

// Both sides are text: a result passes through Lua's tostring, so the number 240 is expected as
// "240" and a missing value as "nil".
struct lua_case {
  const char* code;
  const char* result;
};

// The cases share one state, so a global set by one would still be there for the next; the
// snippets keep to locals. A Lua error becomes the text "error: ..." and fails that comparison
// without stopping the loop.
void expect_results(std::initializer_list<lua_case> cases) {
  lua_state s;
  for (const lua_case& c : cases) EXPECT_EQ(s.run(c.code), c.result) << c.code;
}

TEST(ScriptLibraries, ModulesAreGlobalsAndLoadedPackages) {
  // The library listed as rs232 has the global luars232. In the bit case 0xFF0 and 0x0FF have only
  // 0x0F0 in common, which is 240.
  expect_results({
      {"return type(bit) .. type(cjson) .. type(md5) .. type(lpeg) .. type(luars232) .. type(random)",
       "tabletabletabletabletabletable"},
      {"return package.loaded.cjson == cjson and package.loaded.lpeg == lpeg and package.loaded.md5 == md5", "true"},
      {"return require('cjson') == cjson", "true"},
      {"return cjson.encode({1, 2, 'x'})", "[1,2,\"x\"]"},
      {"return bit.band(0xFF0, 0x0FF)", "240"},
      {"return md5.sumhexa('abc')", "900150983cd24fb0d6963f7d28e17f72"},
      {"return md5.sumhexa('')", "d41d8cd98f00b204e9800998ecf8427e"},
      {"return lpeg.match(lpeg.C(lpeg.R('az')^1), 'lorvek!')", "lorvek"},
      {"return debug.getregistry()['lpeg-maxstack']", "400"},
  });
}

TEST(ScriptLibraries, NoSocketsAndNoCModules) {
  // After a failed pcall, select(2, ...) picks the message, and match turns it into a yes or no
  // because the rest of the text lists the places searched. The first message names socket.core,
  // not socket, so the failure comes from a nested require. Stock Lua 5.1 has four
  // package.loaders; two are expected here.
  expect_results({
      {"return socket", "nil"},
      {"return package.loaded.socket", "nil"},
      {"return (select(2, pcall(require, 'socket')):match(\"module 'socket.core' not found\") ~= nil)", "true"},
      {"return package.loadlib", "nil"},
      {"return package.cpath", ""},
      {"return #package.loaders", "2"},
      {"return (select(2, pcall(require, 'des56')):match('no field package.preload') ~= nil)", "true"},
      // The file-system library is the engine's own, not a C module.
      {"return require('lfs') == lfs and lfs._VERSION", "LuaFileSystem 1.5.0"},
      {"return type(require('mime.core').b64)", "function"},
  });
  lua_state s;
  // Taken before the direct call, so the checks below show that the opener reports no results and
  // leaves the stack at its old height.
  const int top = lua_gettop(s.L);
  EXPECT_EQ(luaopen_socket_core(s.L), 0);
  EXPECT_EQ(lua_gettop(s.L), top);
}

TEST(ScriptLibraries, BaseLibraryWithTheEnginesChanges) {
  // loadstring and load return nil and a message for a binary chunk, hence select(2, ...), while a
  // missing path is raised as an error and needs pcall. The first load reader hands over the dump
  // once and then nil, which ends the chunk. The second joins 'return ' and '6 * 7'; parts[3] is
  // nil and ends it, giving 42.
  expect_results({
      {"return dofile", "nil"},
      {"return type(dontfile)", "function"},
      {"return _VERSION", "Lua 5.1"},
      {"return loadstring('return 1 + 1')()", "2"},
      {"return select(2, loadstring(string.dump(function() return 1 end)))", "attempt to load a binary chunk"},
      {"local dumped = string.dump(function() return 1 end)\n"
       "local given = false\n"
       "return select(2, load(function() if given then return nil end given = true return dumped end))",
       "attempt to load a binary chunk"},
      {"local parts = {'return ', '6 * 7'}\n"
       "local i = 0\n"
       "return load(function() i = i + 1 return parts[i] end)()",
       "42"},
      {"return (select(2, pcall(loadfile)):match('script path is required') ~= nil)", "true"},
      {"return (select(2, pcall(dontfile)):match('script path is required') ~= nil)", "true"},
      {"return (select(2, pcall(loadfile, nil)):match('script path is required') ~= nil)", "true"},
  });
}

TEST(ScriptLibraries, DontfileAndRequireLoadThroughTheEnginesLoader) {
  const std::string dir = test_paths::scratch_dir("script_libraries");
  // The temporary stream closes at the end of the statement, so the file is complete before Lua
  // opens it. Its first line starts with # and has to be skipped for the chunk to compile.
  std::ofstream(dir + "/helper.lua") << "#!lua\nreturn 'from helper', 2";
  std::ofstream(dir + "/needed.lua") << "return {answer = 42}";
  lua_state s;
  // run keeps just the first result, so select('#', ...) counts them inside Lua: both values of
  // the file must come through dontfile.
  EXPECT_EQ(s.run("return select('#', dontfile('" + dir + "/helper.lua'))"), "2");
  EXPECT_EQ(s.run("return loadfile('" + dir + "/helper.lua')()"), "from helper");
  EXPECT_EQ(s.run("package.path = '" + dir + "/?.lua' return require('needed').answer"), "42");
  // A file that can't be opened gives nil and a message, not a raised error, so no pcall is
  // needed.
  EXPECT_EQ(s.run("return select(2, loadfile('" + dir + "/none.lua'))"),
            "cannot open " + dir + "/none.lua: No such file or directory");
}

TEST(ScriptLibraries, RandomNumbersReplayFromTheirSeed) {
  // Equal seeds must give equal sequences, and a clone or a reseeded generator must continue from
  // the same state. The range loops return the first bad value, so a failure shows it. Bounds in
  // reverse order still give a number, but 1.5 to 1.7 holds no integer and gives nil. The seeds
  // 0/0 and 1e300 must lead to the same first number.
  expect_results({
      {"return random.version", "random library for Lua 5.1 / Mar 2010"},
      {"local a, b = random.new(42), random.new(42) return a() == b() and a(1, 6) == b(1, 6)", "true"},
      {"local g = random.new(7) local c = g:clone() return g:value() == c:value()", "true"},
      {"local g = random.new(7) local first = g:value() g:seed(7) return g:value() == first", "true"},
      {"local g = random.new(1) for i = 1, 1000 do local v = g(3, 5) if v < 3 or v > 5 or v % 1 ~= 0 then "
       "return v end end return 'in range'",
       "in range"},
      {"local g = random.new(1) for i = 1, 1000 do local v = g() if v < 0 or v >= 1 then return v end end "
       "return 'in range'",
       "in range"},
      {"return random.new(3)(6, 1) ~= nil", "true"},
      {"return random.new(3)(1.5, 1.7)", "nil"},
      {"return tostring(random.new()):match('^random handle') ~= nil", "true"},
      {"return random.new(0 / 0)() == random.new(1e300)()", "true"},
  });
}

TEST(ScriptLibraries, SerialPortsAreRefused) {
  // A refused open returns the error code first and no port, so scripts can test the code and turn
  // it into text.
  expect_results({
      {"return luars232.RS232_BAUD_300", "0"},
      {"return luars232.RS232_BAUD_115200", "7"},
      {"return luars232.RS232_ERR_OPEN", "2"},
      {"local err, port = luars232.open('/dev/ttyS0') return err == luars232.RS232_ERR_OPEN and port == nil",
       "true"},
      {"return luars232.error_tostring(luars232.RS232_ERR_OPEN)", "error while opening port"},
  });
}

// A module's own word on its version: its opener run alone in a bare state as the global "linked",
// then the expression.
std::string linked_version(lua_CFunction opener, const std::string& expression) {
  lua_State* L = luaL_newstate();
  // run_lua calls the global tostring, so even this bare state needs the standard libraries.
  luaL_openlibs(L);
  lua_pushcfunction(L, opener);
  lua_call(L, 0, 1);
  lua_setglobal(L, "linked");
  // The text is copied into a std::string before lua_close frees the Lua string it came from.
  const std::string version = script_test::run_lua(L, "return " + expression);
  lua_close(L);
  return version;
}

// LPeg's version: a function in some releases, a text in others.
std::string lpeg_version_of(const std::string& module) {
  // The and/or chain is Lua's conditional: a function is called for its result, and any other
  // value is returned as it is. The module name is pasted in as Lua source, so it must be an
  // expression such as lpeg or linked.
  return "(type(" + module + ".version) == 'function' and " + module + ".version() or " + module + ".version)";
}

// A script sees the versions the linked modules give themselves, whatever releases they are.
TEST(ScriptLibraries, VersionsAreTheLinkedModulesOwn) {
  lua_state s;
  const std::string lpeg = s.run("return " + lpeg_version_of("lpeg")), md5 = s.run("return md5._VERSION");
  // Puts the version into the test report, since the comparisons below don't fix a particular one.
  RecordProperty("lpeg", lpeg);
  RecordProperty("md5", md5);
  EXPECT_EQ(lpeg, linked_version(luaopen_lpeg, lpeg_version_of("linked")));
  EXPECT_EQ(md5, linked_version(luaopen_md5_core, "linked._VERSION"));
  // With a start position of 0, rfind can match only at the beginning, so this is a prefix test.
  EXPECT_EQ(md5.rfind("MD5 ", 0), 0u) << md5;
}

}  // namespace
