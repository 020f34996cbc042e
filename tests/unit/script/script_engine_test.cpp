// The engine's tables, start-up, script calls and reporting, with a recording host.
#include <gtest/gtest.h>

#include <cstddef>
#include <set>

#include "engine_rig.h"
#include "script/call_lua.h"
#include "script/protected_call.h"
#include "script/reporting.h"

namespace {

using script_test::engine_rig;

// Every slot of both tables in its place: slot k at offset 8 * k (the version word padded).
static_assert(offsetof(qvx_host_table, request_quit) == 8 * 1);
static_assert(offsetof(qvx_host_table, samples_stop_all) == 8 * 12);
static_assert(offsetof(qvx_host_table, format_frame) == 8 * 27);
static_assert(offsetof(qvx_host_table, bezel_get_state) == 8 * 49);
static_assert(offsetof(qvx_host_table, instance) == 8 * 50);
static_assert(offsetof(qvx_host_table, vldp_player) == 8 * 60);
// Slot 60 is the last, so the table is 61 slots or 488 bytes long. A slot added or dropped in the
// middle would move the later offsets, which is why slots along the whole table are checked.
static_assert(sizeof(qvx_host_table) == 8 * 61);
static_assert(offsetof(qvx_engine_table, call_lua) == 8 * 1);
static_assert(offsetof(qvx_engine_table, set_blank_frames) == 8 * 12);
// The unused slot still takes up its place; without it each later entry would move down by one.
static_assert(offsetof(qvx_engine_table, unused) == 8 * 13);
static_assert(offsetof(qvx_engine_table, enable_trace) == 8 * 20);
static_assert(sizeof(qvx_engine_table) == 8 * 21);

TEST(ScriptEngine, TableOfEntriesVersion30WithSlot13Null) {
  engine_rig rig;
  const qvx_engine_table& t = *rig.table;
  EXPECT_EQ(t.version, 30u);
  EXPECT_EQ(t.unused, nullptr);
  // These 19 entries, the version and the unused slot make up the 21 slots of the table. The casts
  // bring function pointers of different types into one list.
  for (const void* entry :
       {(void*)t.call_lua, (void*)t.blit_overlay, (void*)t.mouse_moved, (void*)t.error, (void*)t.print,
        (void*)t.set_fps_pointers, (void*)t.set_surface, (void*)t.shutdown, (void*)t.key_event,
        (void*)t.controller_axis,
        (void*)t.startup, (void*)t.set_script_dir, (void*)t.set_alt_script, (void*)t.set_blank_frames,
        (void*)t.disable_crosshair, (void*)t.set_zip_mode, (void*)t.overlay_mode_32bit,
        (void*)t.overlay_mode_full_alpha, (void*)t.enable_trace})
    EXPECT_NE(entry, nullptr);
}

TEST(ScriptEngine, SettersKeepWhatTheClassHandsOver) {
  engine_rig rig;
  qvx_engine_table* t = rig.table;
  script_engine& e = rig.engine();
  struct blank_case {
    int given, stored;
  };
  // Only the upper end is limited: 40 is stored as 32, while -7 stays -7. One call sets both the
  // running countdown and the value it reloads from.
  for (const blank_case c : {blank_case{40, 32}, {32, 32}, {3, 3}, {-7, -7}}) {
    t->set_blank_frames(t, c.given);
    EXPECT_EQ(e.blanking.countdown(), c.stored) << c.given;
    EXPECT_EQ(e.blanking.reload(), c.stored) << c.given;
  }
  t->set_script_dir(t, "/data/games/");
  // An empty folder is ignored, so the base set just before must survive it.
  t->set_script_dir(t, "");
  EXPECT_EQ(e.paths.base, "/data/games/");
  // A longer folder is cut to 1023 characters and not refused.
  t->set_script_dir(t, std::string(2000, 'a').c_str());
  EXPECT_EQ(e.paths.base.size(), 1023u);

  EXPECT_EQ(e.qvx_flags, 0x08F8);
  t->disable_crosshair(t);
  t->set_zip_mode(t);
  t->enable_trace(t);
  // Together the three calls clear 0x0800 and set 0x0100 and 0x0001, which gives 0x01F9. Adding
  // and subtracting match the bit operations here only because the first bit starts out set and
  // the other two clear.
  EXPECT_EQ(e.qvx_flags, 0x08F8 - 0x0800 + 0x0100 + 0x0001);
  t->overlay_mode_32bit(t);
  EXPECT_EQ(e.overlay_mode, 1);
  t->overlay_mode_full_alpha(t);
  // The mode is replaced, not combined with the earlier one: 4, not 5.
  EXPECT_EQ(e.overlay_mode, 4);

  double fps = 0;
  Uint32 fpks = 0;
  t->set_fps_pointers(t, &fps, &fpks);
  // The addresses are kept and not the values, so both variables must outlive the engine's use of
  // them.
  EXPECT_EQ(e.disc_fps, &fps);
  EXPECT_EQ(e.disc_fps_x1000, &fpks);
}

TEST(ScriptEngine, AStartScriptThatDoesNotCompileEndsTheRun) {
  engine_rig rig;
  // The second "=" is a syntax error, so the script never begins to run.
  rig.start("x = = 1\n", "broken.lua");
  const std::string path = rig.dir + "/broken.lua";
  // The path appears twice: once from the engine's own text and once at the start of Lua's
  // message, followed by the line number.
  EXPECT_EQ(rig.printed, (std::vector<std::string>{
                             "FLARN: error compiling script: " + path + " : " + path + ":1: unexpected symbol near '='",
                             "FLARN: Cannot continue, quitting..."}));
  EXPECT_TRUE(rig.logged("FLARN: Script Error!"));
  // Each of the two printed lines is a fatal report with its own request to quit.
  EXPECT_EQ(rig.quit_requests, 2);
  // The first fatal report of the run waits a second of emulated time, the second does not.
  EXPECT_EQ(rig.waits_ms, std::vector<uint32_t>{1000});
  // A failed start leaves the Lua state in place; shutdown is what clears it.
  EXPECT_NE(rig.engine().lua, nullptr);
  rig.table->shutdown(rig.table);
  EXPECT_EQ(rig.engine().lua, nullptr);
}

TEST(ScriptEngine, ErrorsAndDeepRecursionAtTheTopLevelAreCompileErrors) {
  // The scripts compile and fail only while their top level runs, yet the report has the same
  // words. Adding 1 to the result keeps f from being a tail call, so each level holds a stack
  // frame; the third script would end by itself but goes 100000 levels deep first.
  for (const char* script : {"error('top level')", "local function f(n) return 1 + f(n + 1) end f(1)",
                             "local function f(n) if n == 0 then return 0 end return 1 + f(n - 1) end f(100000)"}) {
    engine_rig rig;
    rig.start(script);
    // Asserted, not merely expected, because the next lines index both entries.
    ASSERT_EQ(rig.printed.size(), 2u) << script;
    // Finding the text at position 0 with a search that may not go further is a "starts with"
    // test.
    EXPECT_EQ(rig.printed[0].rfind("FLARN: error compiling script: ", 0), 0u) << rig.printed[0];
    EXPECT_EQ(rig.printed[1], "FLARN: Cannot continue, quitting...");
  }
}

TEST(ScriptEngine, ZipStartScriptsAreRefused) {
  struct zip_case {
    const char* path;
    bool zip_mode;
    bool refused;
  };
  // The text after the path's last "." (or the whole path) decides, case and all; the paths name no
  // file, so a script that is not refused as a zip archive fails to load.
  for (const zip_case c : {zip_case{"game.zip", false, true}, {"game.ZIP", false, false}, {"zip", false, true},
                           {"zip.lua", true, true}, {"game", false, false}, {"a.zip/game", false, false}}) {
    // Each case gets a fresh engine, so the first printed line belongs to its path alone.
    engine_rig rig;
    // Zip mode refuses the script whatever its ending, as with zip.lua. By the ending alone,
    // "a.zip/game" passes because the text after its last dot is "zip/game".
    if (c.zip_mode) rig.table->set_zip_mode(rig.table);
    rig.table->startup(rig.table, c.path);
    // Every case prints something: the refusal, or the failure to load a file that does not exist.
    ASSERT_FALSE(rig.printed.empty()) << c.path;
    const bool refused = rig.printed[0] == std::string("FLARN: Failed opening Zip file: ") + c.path;
    EXPECT_EQ(refused, c.refused) << c.path << ": " << rig.printed[0];
  }
}

TEST(ScriptEngine, UnusedAlternateScriptIsLogged) {
  engine_rig rig;
  // The alternate script has to be set before the start, since the start is what logs the notice.
  rig.table->set_alt_script(rig.table, "second");
  rig.start("");
  EXPECT_TRUE(rig.logged("FLARN: 'second': -usealt is only necessary with zip ROMs."));
  // The notice is no error: the run goes on without a request to quit.
  EXPECT_EQ(rig.quit_requests, 0);
}

TEST(ScriptEngine, CallsScriptFunctionsByNameAndSignature) {
  engine_rig rig;
  rig.start("function add(a, b) return a + b, 'sum', a * 0.5 end\n"
            "function nothing() end\n"
            "function count(n) calls = (calls or 0) + n end\n");
  script_engine& e = rig.engine();
  int sum = 0;
  const char* text = nullptr;
  double half = 0;
  // Letters before ">" describe the arguments and those after it the results: i for an int, s for
  // text, d for a double. add(2, 40) returns 42, 'sum' and 2 * 0.5 = 1.0, written through the
  // three pointers in that order.
  qvx_call_lua(e, "add", "ii>isd", 2, 40, &sum, &text, &half);
  EXPECT_EQ(sum, 42);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "sum");
  EXPECT_EQ(half, 1.0);
  qvx_call_lua(e, "count", "d", 2.5);
  // The first call leaves calls at 2.5. This one passes the text "3", which Lua's addition turns
  // into a number, giving 5.5.
  qvx_call_lua(e, "count", "s", "3");
  EXPECT_EQ(rig.run("return calls"), "5.5");

  const int top = lua_gettop(e.lua);
  // A function the script does not define is skipped without a report, so the engine can call
  // optional handlers freely. The stack top must come back unchanged, or repeated calls would fill
  // the stack.
  qvx_call_lua(e, "undefined", "i", 1);
  EXPECT_EQ(lua_gettop(e.lua), top);
  EXPECT_TRUE(rig.printed.empty());

  // Starting from 7 shows that the result is really written: a function that returns nothing is
  // reported as a wrong type and leaves 0.
  int result = 7;
  qvx_call_lua(e, "nothing", ">i", &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(rig.printed, std::vector<std::string>{"FLARN: wrong result type"});
  EXPECT_TRUE(rig.logged("FLARN: Script Error!"));

  rig.printed.clear();
  // "x" is no known type letter, so the call is reported instead of made.
  qvx_call_lua(e, "add", "ix", 1);
  EXPECT_EQ(rig.printed, std::vector<std::string>{"FLARN: invalid option (x)"});
  // The state still runs code after both reports, with the script's values as they were.
  EXPECT_EQ(rig.run("return calls"), "5.5");
}

TEST(ScriptEngine, TheSecondFailingCallInARowEndsTheRun) {
  engine_rig rig;
  rig.start("function fails() error('no luck') end\nfunction works() end\n");
  script_engine& e = rig.engine();
  // One failure is only logged; nothing is printed and no quit is asked for.
  qvx_call_lua(e, "fails", "");
  EXPECT_TRUE(rig.printed.empty());
  size_t logged = 0;
  for (const std::string& m : rig.log_messages())
    logged += m.starts_with("FLARN: error running function 'fails': ") && m.ends_with("main.lua:1: no luck");
  EXPECT_EQ(logged, 1u);
  // A call that succeeds resets the count, so the failure after it is again the first in a row.
  qvx_call_lua(e, "works", "");
  qvx_call_lua(e, "fails", "");
  EXPECT_TRUE(rig.printed.empty());
  EXPECT_EQ(rig.quit_requests, 0);
  // No success lies between this failure and the last one, which makes it the second in a row.
  qvx_call_lua(e, "fails", "");
  EXPECT_EQ(rig.printed, std::vector<std::string>{"FLARN: Multiple errors, cannot continue..."});
  EXPECT_EQ(rig.quit_requests, 1);
}

TEST(ScriptEngine, ReportsCarryThePrefixAndAreCutAt2047Characters) {
  engine_rig rig;
  rig.start("");
  script_engine& e = rig.engine();
  qvx_print(e, "%s", std::string(3000, 'm').c_str());
  ASSERT_EQ(rig.printed.size(), 1u);
  // The limit holds for the text alone: with the seven characters of the prefix the printed line
  // has 2054.
  EXPECT_EQ(rig.printed[0], "FLARN: " + std::string(2047, 'm'));
  // An empty text becomes three dots and gets no prefix.
  EXPECT_EQ(qvx_format("%s", ""), "...");
  EXPECT_EQ(qvx_format("x"), "FLARN: x");
  // The format is expanded before the prefix is added, so "%%" comes out as one percent sign.
  EXPECT_EQ(qvx_format("%d%%", 50), "FLARN: 50%");
}

TEST(ScriptEngine, OnlyTheFirstFatalReportGrumblesAndWaits) {
  engine_rig rig;
  rig.start("");
  // Both reports print and ask to quit, but the recorded waits hold a single 1000 ms entry, so the
  // wait depends on state kept in the engine.
  qvx_fatal(rig.engine(), "first");
  qvx_fatal(rig.engine(), "second");
  EXPECT_EQ(rig.waits_ms, std::vector<uint32_t>{1000});
  EXPECT_EQ(rig.printed, (std::vector<std::string>{"FLARN: first", "FLARN: second"}));
  EXPECT_EQ(rig.quit_requests, 2);
}

TEST(ScriptEngine, TracingWritesTheCallStackWhenOn) {
  engine_rig rig;
  // g passes no name to flarnSetGameName, so each run also ends in that function's failure report.
  // The nested calls give the trace three known levels.
  rig.start("function g() flarnSetGameName() end\nfunction f() g() end\n");
  qvx_call_lua(rig.engine(), "f", "");
  // With tracing off no stack line may appear; the backtick is part of the trace format.
  for (const std::string& m : rig.log_messages()) EXPECT_EQ(m.find("function `"), std::string::npos) << m;
  // Clearing the log first lets the lines below be indexed from the start of the second call.
  rig.log.clear();
  rig.table->enable_trace(rig.table);
  qvx_call_lua(rig.engine(), "f", "");
  const std::vector<std::string> lines = rig.log_messages();
  const std::string script = rig.dir + "/main.lua";
  ASSERT_GE(lines.size(), 3u);
  // Level 0 is the host function itself. It is C code, which has no current line, and Lua gives -1
  // for that.
  EXPECT_EQ(lines[0], "FLARN:  0: function `flarnSetGameName' at line -1 [C]");
  EXPECT_TRUE(lines[1].starts_with("FLARN:  1: function `g' at line 1 ")) << lines[1];
  // Called by the engine, f has no name to show.
  EXPECT_TRUE(lines[2].starts_with("FLARN:  2: function `(null)' at line 2 ")) << lines[2];
  EXPECT_EQ(rig.printed.back(), "FLARN: flarnSetGameName Failed!");
}

TEST(ScriptEngine, ZipScriptsTraceOnlyANoticeOnce) {
  engine_rig rig;
  rig.start("");
  script_engine& e = rig.engine();
  // The flags are set directly here, so the test needs no zip archive to reach this case.
  e.qvx_flags |= QVX_TRACE | QVX_ZIP_ASSETS;
  // Two traces must leave one notice, so the engine has to remember that it has given it.
  qvx_trace(e, e.lua);
  qvx_trace(e, e.lua);
  std::vector<std::string> notices;
  for (const std::string& m : rig.log_messages())
    if (m.find("Uncompress") != std::string::npos) notices.push_back(m);
  EXPECT_EQ(notices, std::vector<std::string>{"FLARN: Uncompress the ROM to enable trace debugging."});
}

TEST(ScriptEngine, AnErrorOutsideEveryProtectedCallIsReportedAndTheProcessGoesOn) {
  engine_rig rig;
  // The __index function runs only for names missing from the globals, so onOverlayUpdate is still
  // found normally while a lookup of onShutdown raises an error. That happens in the engine's own
  // lookup, before there is a script function to call.
  rig.start("function onOverlayUpdate() return 1 end\n"
            "setmetatable(_G, {__index = function(t, name) error('no global ' .. name) end})\n");
  int changed = 0;
  // This call comes first to show that the metatable alone does no harm to a defined function.
  qvx_call_lua(rig.engine(), "onOverlayUpdate", ">i", &changed);
  EXPECT_EQ(changed, 1);
  qvx_call_lua(rig.engine(), "onShutdown", "");
  EXPECT_TRUE(rig.logged("FLARN: Flarn has paniced!  Very bad!"));
  ASSERT_GE(rig.printed.size(), 3u);
  // Lua puts the script's path and line before the message, so only the ending is compared.
  EXPECT_TRUE(rig.printed[0].ends_with("no global onShutdown")) << rig.printed[0];
  EXPECT_EQ(rig.printed[0].rfind("FLARN: Error:  ", 0), 0u);
  EXPECT_EQ(rig.printed[1], "FLARN: Stack trace:");
  EXPECT_EQ(rig.printed.back(), "FLARN: Trace complete.");
  EXPECT_EQ(rig.quit_requests, 1);
  EXPECT_TRUE(rig.engine().panicked);
  // The state is left alone from then on: no second report.
  const size_t printed = rig.printed.size();
  // The same call gave 1 before the failure; now it must add nothing to the output.
  qvx_call_lua(rig.engine(), "onOverlayUpdate", ">i", &changed);
  EXPECT_EQ(rig.printed.size(), printed);
}

// An allocator over the state's own that refuses every block above a size while it is armed.
class refusing_allocator {
 public:
  // The state's own allocator and its data must be fetched before the replacement goes in, since
  // the destructor puts them back and allocate passes requests on to them.
  refusing_allocator(lua_State* L, size_t largest) : L_(L), largest_(largest) {
    own_ = lua_getallocf(L, &own_data_);
    lua_setallocf(L, allocate, this);
  }
  // Must run while the state is still open, so the object belongs in a scope inside the rig's.
  // Otherwise Lua would keep a pointer to a dead object.
  ~refusing_allocator() { lua_setallocf(L_, own_, own_data_); }
  // Lua holds this object's address, so a copy would not be the one in use, and its destructor
  // would take the allocator out too early.
  refusing_allocator(const refusing_allocator&) = delete;
  refusing_allocator& operator=(const refusing_allocator&) = delete;

 private:
  static void* allocate(void* data, void* block, size_t old_size, size_t new_size) {
    auto* self = static_cast<refusing_allocator*>(data);
    // Lua expects shrinking and freeing to succeed, so only growth is refused. With a limit of
    // 4000, a new block of 16385 bytes fails, while cutting 5000 to 4500 goes through even though
    // the result is above the limit.
    if (new_size > self->largest_ && new_size > old_size) return nullptr;
    // Blocks come from the original allocator throughout, so those made while this one is armed
    // can be freed after it is gone.
    return self->own_(self->own_data_, block, old_size, new_size);
  }
  lua_State* L_;
  size_t largest_;
  lua_Alloc own_;
  void* own_data_ = nullptr;
};

void expect_panic_report(engine_rig& rig, const std::string& error) {
  EXPECT_TRUE(rig.logged("FLARN: Flarn has paniced!  Very bad!"));
  // A failed assertion leaves only this helper, which has to return void for that; the calling
  // test goes on.
  ASSERT_GE(rig.printed.size(), 3u);
  // Compared in full, unlike a script's error, because neither message used here carries a path or
  // line.
  EXPECT_EQ(rig.printed[0], "FLARN: Error:  " + error);
  EXPECT_EQ(rig.printed.back(), "FLARN: Trace complete.");
  EXPECT_EQ(rig.quit_requests, 1);
  EXPECT_TRUE(rig.engine().panicked);
}

// Lua calls no message handler for a memory error: the engine reports it all the same and ends the
// run, whether the engine's own step ran out (pushing a call's text) or the start-up's.
TEST(ScriptEngine, AMemoryErrorOutsideTheScriptIsReportedAndEndsTheRun) {
  // Far above the 4000 byte limit used below, so copying this text into Lua fails while small
  // blocks still succeed.
  const std::string text(16384, 't');
  {
    engine_rig rig;
    rig.start("function onInputPressed(text) end\n");
    {
      // Armed for this one call only: the allocator is restored before the checks.
      refusing_allocator refusing(rig.engine().lua, 4000);
      qvx_call_lua(rig.engine(), "onInputPressed", "s", text.c_str());
    }
    expect_panic_report(rig, "not enough memory");
    // The state is left alone from then on.
    const size_t printed = rig.printed.size();
    // This text would fit easily, so silence here comes from the panicked state and not from a
    // lack of memory.
    qvx_call_lua(rig.engine(), "onInputPressed", "s", "x");
    EXPECT_EQ(rig.printed.size(), printed);
  }
  engine_rig rig;
  rig.start("");
  // Starts as true, so the false checked later must come from qvx_protected.
  bool finished = true;
  {
    refusing_allocator refusing(rig.engine().lua, 4000);
    // The function captures nothing and gets its text through the data pointer. Running out of
    // memory in it must come back as false instead of ending the process.
    finished = qvx_protected(
        rig.engine().lua, [](lua_State* L, void* data) { lua_pushstring(L, static_cast<const char*>(data)); },
        const_cast<char*>(text.c_str()));
  }
  EXPECT_FALSE(finished);
  expect_panic_report(rig, "not enough memory");
}

// A script that takes the engine's message handler away (the debug library reaches the slot of the
// engine's frame that holds it) makes Lua give up with "error in error handling"; the engine still
// reports the failure and ends the run.
TEST(ScriptEngine, AnErrorThatFindsNoMessageHandlerIsReportedAndEndsTheRun) {
  engine_rig rig;
  // Level 1 is this __index function and level 3 is two callers further out. The slot must be
  // overwritten before the error is raised: a 0 cannot be called, so Lua finds no handler and
  // falls back to its fixed text.
  rig.start("setmetatable(_G, {__index = function(t, name)\n"
            "  debug.setlocal(3, 1, 0)\n"
            "  error('no global ' .. name)\n"
            "end})\n");
  qvx_call_lua(rig.engine(), "onShutdown", "");
  // The script's own message is lost on this path; only Lua's fixed text reaches the report.
  expect_panic_report(rig, "error in error handling");
}

// What a script state holds: Lua's libraries with the engine's changes, the modules and the host
// functions. A part of the engine that adds globals adds them here.
const std::set<std::string> script_globals = {
    // Base library.
    "_G", "_VERSION", "assert", "collectgarbage", "coroutine", "dontfile", "error", "gcinfo", "getfenv",
    "getmetatable", "ipairs", "load", "loadfile", "loadstring", "newproxy", "next", "pairs", "pcall", "print",
    "rawequal", "rawget", "rawset", "select", "setfenv", "setmetatable", "tonumber", "tostring", "type", "unpack",
    "xpcall",
    // Libraries and modules.
    "module", "package", "require", "table", "io", "os", "string", "math", "debug", "bit", "cjson", "md5", "lpeg",
    "luars232", "random",
    // Host functions: the other host functions.
    "debugPrint", "flarnSetGameName", "flarnGetScriptPath", "flarnWantsCrosshairs", "rewriteStatus",
    "getUserString", "allowSocketCall", "dofile", "flarnGetPauseFlag", "flarnSetPauseFlag", "flarnQuit",
    "flarnVersion",
    // Host functions: the score bezel.
    "mainBezelLoaded", "scoreBezelEnable", "scoreBezelClear", "scoreBezelCredits", "scoreBezelTwinScoreOn",
    "scoreBezelScore", "scoreBezelLives", "scoreBezelGetState",
    // Host functions: the overlay, drawing and colours, fonts, sprites.
    "setOverlaySize", "setOverlayResolution", "overlaySetResolution", "setOverlayFullAlpha", "overlaySetMonochrome",
    "setOverlayLinearScale", "setOverlayOpacity", "setOverlayOnTop", "overlayGetWidth", "overlayGetHeight",
    "overlayPlot", "overlayLine", "overlayBox", "overlayCircle", "overlayEllipse", "overlayClear", "colorForeground",
    "colorBackground", "drawTransparent", "overlayPrint", "overlayBanner", "fontLoad", "fontSelect", "fontQuality",
    "fontUnload", "fontPrint", "fontToSprite", "takeScreenshot", "spriteLoad", "spriteLoadFrames", "spriteLoadData",
    "spriteUnload", "spriteGetWidth", "spriteGetHeight", "spriteFrameHeight", "spriteFrameWidth", "spriteGetFrames",
    "spriteDraw", "spriteDrawGrid", "spriteDrawFrame", "spriteDrawRotatedFrame", "spriteRotate", "spriteScale",
    "spriteRotateAndScale", "spriteQuality", "spriteBlend", "spriteResetColorKey", "spriteRotateFrame",
    "spriteAnimPlay", "spriteAnimPause", "spriteAnimLoop", "spriteAnimIsPlaying", "spriteAnimGetFrame",
    "spriteAnimSetFrame",
    // Host functions: disc control.
    "discAudio", "discChangeSpeed", "discGetFrame", "discPause", "discPlay", "discSearch", "discSearchBlanking",
    "discSetFPS", "discSkipBackward", "discSkipBlanking", "discSkipForward", "discSkipToFrame", "discStepBackward",
    "discStepForward", "discStop", "discAudioSuffix", "discGetState",
    // Host functions: the disc picture.
    "vantrelGetHeight", "vantrelGetWidth", "vldpGetHeight", "vldpGetPixel", "vldpGetWidth", "vldpSetMonochrome",
    "vldpSetLuma", "vldpSetBlend", "vldpSetVerbose", "ratioGetX", "ratioGetY", "getFValue", "vldpGetScale",
    "vldpSetScale", "vldpGetRotate", "vldpSetRotate", "vldpFocusArea", "vldpResetFocus", "vldpGetYUVPixel",
    "vldpFlash",
    // Host functions: subtitles.
    "srtLoad", "srtClear", "srtEnable", "srtPosition",
    // Host functions: sounds and music.
    "soundLoad", "soundPlay", "soundPause", "soundResume", "soundIsPlaying", "soundStop", "soundFullStop",
    "soundUnload", "soundGetVolume", "soundSetVolume", "videoGetVolume", "videoSetVolume", "soundLoadData",
    "musicLoad", "musicPlay", "musicIsPlaying", "musicPause", "musicResume", "musicStop", "musicSetVolume",
    "musicUnload", "discGetAudioTrack", "discGetAudioTracks", "discSetAudioTrack", "videoGetAudioTrack",
    "videoGetAudioTracks", "videoSetAudioTrack", "videoQuality", "videoRotate", "videoRotateAndScale", "videoScale",
    // Host functions: input.
    "mouseHowMany", "mouseHowManyReal", "mouseGetPosition", "mouseGetPadding", "keyboardGetModifiers",
    "keyboardGetLastDown", "keyboardGetLastUp", "keyboardIsDown", "keyboardCatchQuit", "controllerGetAxis",
    "controllerGetButton", "controllerSetPadding", "controllerGetPadding", "controllerHowMany",
    "controllerDoRumble", "controllerIsValid", "joyMouseEnable", "keyboardGetMode", "keyboardSetMode",
};

TEST(ScriptEngine, AScriptSeesExactlyTheGlobalsOfItsParts) {
  engine_rig rig;
  rig.start("");
  lua_State* L = rig.engine().lua;
  std::set<std::string> seen;
  // A nil key asks lua_next for the first entry. Each step then takes the last key from the stack
  // and pushes the next key with its value.
  lua_pushnil(L);
  while (lua_next(L, LUA_GLOBALSINDEX)) {
    // The key lies below the value, at -2. Global names are strings here; lua_tostring would
    // change a number key in place and confuse the next step.
    seen.insert(lua_tostring(L, -2));
    // Takes off the value only, since the key must stay for lua_next.
    lua_pop(L, 1);
  }
  // Comparing whole sets fails both for a global that is missing and for one that was added
  // without being listed.
  EXPECT_EQ(seen, script_globals);
}

}  // namespace
