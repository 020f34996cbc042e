// Loading precompiled chunks in the engine's layout: every reason a chunk is refused, in the
// loader's words; the conversion to the platform's layout; the cipher; the writer in tools/.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "chunkwriter/chunk_writer.h"
#include "lua_test_state.h"
#include "script/lua/chunk_format.h"
#include "script/lua/chunk_loader.h"
#include "script/lua/script_paths.h"
#include "support/paths.h"

namespace {

using script_test::lua_state;

// A compile error fails the test but does not stop it; the caller then gets an empty string.
std::string compile(const std::string& source, chunk_writer::options o = {}) {
  std::string error;
  const auto chunk = chunk_writer::compile(source, "=source", o, error);
  EXPECT_TRUE(chunk) << error;
  return chunk.value_or("");
}

// The engine layout is read straight from the bytes, without a Lua state, so tests can alter
// single fields and write the chunk again.
chunk_format::chunk read_back(const std::string& bytes) {
  chunk_format::chunk c;
  EXPECT_EQ(chunk_format::read(bytes, chunk_format::layout::engine, c), chunk_format::failure::none);
  return c;
}

// Loads the chunk and runs it; the first result as text, or the load's message.
std::string load_and_run(lua_state& s, const std::string& bytes, const char* name = "=test") {
  if (load_precompiled(s.L, bytes, name) != 0) {
    // The message is copied before the pop, because Lua may free the string once it is off the
    // stack.
    std::string message = lua_tostring(s.L, -1);
    lua_pop(s.L, 1);
    return message;
  }
  // The loaded function is stored as a global so that the next line can call it from Lua source;
  // this also takes it off the stack.
  lua_setglobal(s.L, "loaded");
  return s.run("return loaded()");
}

// Writes the four bytes lowest first, as the engine layout has them. Going through uint32_t keeps
// the shift well defined for negative values: -1 becomes four 0xFF bytes.
void put_int(std::string& bytes, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(uint32_t(v) >> (8 * i));
}

// The last instruction of a function's code made a MOVE: the verifier wants a RETURN there.
void break_code(chunk_format::function& f) { f.code.back() = 0; }

// The depth counts the outermost function too: 1 returns the plain function, and 200 wraps it 199
// times. Every level keeps the code of "return 1" and never creates its nested function, so the
// result of running it is still 1.
chunk_format::function nested_deeper_than(int depth) {
  chunk_format::function f = read_back(compile("return 1")).main;
  chunk_format::function outer = f;
  for (int i = 1; i < depth; ++i) {
    chunk_format::function parent = f;
    parent.functions.push_back(outer);
    outer = parent;
  }
  return outer;
}

// All header fields keep their defaults, which gives a plain 12-byte header without the extended
// part and leaves the function readable at fixed offsets.
std::string with_main(chunk_format::function main) {
  chunk_format::chunk c;
  c.main = std::move(main);
  return chunk_format::write(c, chunk_format::layout::engine);
}

// The chunk is built by a function, so each one is made only when its case runs.
struct refusal_case {
  const char* name;
  std::function<std::string()> make;
  const char* reason;
};

// Several cases break two things at once to fix the order of the checks: a wrong signature wins
// over a wrong version, and bad code in a nested function wins over a cut that comes later.
TEST(ChunkLoader, RefusesEachBrokenChunkWithTheFirstFailingCheck) {
  // The extended header follows the 12 basic bytes: its version at 12, the flags at 16 and the
  // seed at 20. Cutting at 11 therefore ends inside the basic header, and cutting at 18 inside the
  // flags.
  const std::string good = compile("return 42", {.extended = true, .flags = 1, .seed = 7});
  // The lambda holds its own copy of the good chunk and changes a further copy, so no case sees
  // another's damage.
  auto changed = [good](auto change) {
    std::string bytes = good;
    change(bytes);
    return bytes;
  };
  const refusal_case cases[] = {
      {"shorter than the header", [&] { return good.substr(0, 11); }, "unexpected end"},
      {"signature", [&] { return changed([](std::string& b) { b[1] = 'X'; }); }, "bad signature"},
      {"signature before version", [&] { return changed([](std::string& b) { b[1] = 'X', b[4] = 0x52; }); },
       "bad signature"},
      {"version", [&] { return changed([](std::string& b) { b[4] = 0x52; }); }, "bad version"},
      {"8-byte size fields", [&] { return changed([](std::string& b) { b[8] = 0x08; }); }, "bad header"},
      {"big-endian", [&] { return changed([](std::string& b) { b[6] = 0x00; }); }, "bad header"},
      {"integral numbers", [&] { return changed([](std::string& b) { b[11] = 0x01; }); }, "bad header"},
      {"extended header cut short", [&] { return good.substr(0, 18); }, "unexpected end"},
      {"header version 14", [&] { return changed([](std::string& b) { put_int(b, 12, 14); }); },
       "version update required"},
      {"negative header version", [&] { return changed([](std::string& b) { put_int(b, 12, -1); }); },
       "bad integer"},
      {"negative flags", [&] { return changed([](std::string& b) { put_int(b, 16, -1); }); }, "bad integer"},
      {"negative seed", [&] { return changed([](std::string& b) { put_int(b, 20, -5); }); }, "bad integer"},
      {"function cut short", [&] { return good.substr(0, good.size() - 3); }, "unexpected end"},
      {"negative code count",
       [&] {
         chunk_format::function f = read_back(compile("return 1")).main;
         // Without a source name its size is a single 0 of four bytes, which puts the code count
         // at 28 whatever the name was.
         f.source.reset();
         std::string b = with_main(f);
         // Header 12, no source (a size of 0), two ints, four bytes: then the code count.
         put_int(b, 12 + 4 + 4 + 4 + 4, -1);
         return b;
       },
       "bad integer"},
      {"constant of another type",
       [&] {
         chunk_format::function f = read_back(compile("return 'x'")).main;
         // Lua's constants are nil, boolean, number and string, with the types 0, 1, 3 and 4, so 2
         // fits none of them.
         f.constants[0].type = chunk_format::constant::kind(2);
         return with_main(f);
       },
       "bad constant"},
      {"string constant that is no string",
       [&] {
         std::string b = with_main(read_back(compile("return 'x'")).main);
         // The bytes are type 4, a size of 2 that counts the closing zero, then "x" and that zero.
         // The length is given because the text holds zeros.
         const std::string constant("\x04\x02\0\0\0x\0", 7);
         const size_t at = b.find(constant);
         EXPECT_NE(at, std::string::npos);
         // A size of 0 means that there is no string at all, which is allowed for a source name
         // but not for a constant.
         return b.replace(at, constant.size(), std::string("\x04\0\0\0\0", 5));
       },
       "bad constant"},
      {"201 nested functions", [&] { return with_main(nested_deeper_than(201)); }, "code too deep"},
      {"bad code in the main function",
       [&] {
         chunk_format::function f = read_back(compile("return 1")).main;
         break_code(f);
         return with_main(f);
       },
       "bad code"},
      {"a closure naming no nested function",
       [&] {
         // CLOSURE 0 5 with no nested function, then RETURN 0 1: the platform's verifier refuses
         // it as it loads, before anything could run it.
         chunk_format::function f = read_back(compile("return 1")).main;
         // The opcode sits in the low six bits. CLOSURE is 36 with its function index from bit 14,
         // here 5; RETURN is 30 with its B field from bit 23, where 1 means no results.
         f.code = {36u | (5u << 14), 30u | (1u << 23)};
         // The verifier wants either one line entry per instruction or none. The code now has
         // another length, so the old entries have to go.
         f.line_info.clear();
         return with_main(f);
       },
       "bad code"},
      {"bad code in a nested function before a cut",
       [&] {
         chunk_format::function f = read_back(compile("local function g() return 1 end return g")).main;
         break_code(f.functions[0]);
         const std::string b = with_main(f);
         // The cut falls in the main function's last bytes, after the nested function. Getting
         // "bad code" and not "unexpected end" shows that a nested function is checked before the
         // rest is read.
         return b.substr(0, b.size() - 2);
       },
       "bad code"},
  };
  for (const refusal_case& c : cases) {
    // A new state for each case keeps an earlier failure from affecting the next.
    lua_state s;
    EXPECT_EQ(load_and_run(s, c.make(), "@game/main.flarn"),
              std::string("game/main.flarn: ") + c.reason + " in precompiled chunk")
        << c.name;
  }
}

// This is the upper edge of the depth limit: 200 levels load, and the 201 in the table of refusals
// do not.
TEST(ChunkLoader, TwoHundredNestedFunctionsLoad) {
  lua_state s;
  EXPECT_EQ(load_and_run(s, with_main(nested_deeper_than(200))), "1");
}

TEST(ChunkLoader, NamesTheChunkAsItsMessagesShowIt) {
  const std::string broken = compile("return 1").substr(0, 5);
  // A leading @ or = is dropped, a name starting with the escape byte of Lua's binary signature is
  // shown as "binary string", and other names stay as they are.
  for (const auto& [chunkname, shown] : {std::pair{"@a/b.lua", "a/b.lua"}, std::pair{"=stdin", "stdin"},
                                         std::pair{"\x1bLua", "binary string"}, std::pair{"plain", "plain"}}) {
    lua_state s;
    EXPECT_EQ(load_and_run(s, broken, chunkname), std::string(shown) + ": unexpected end in precompiled chunk");
  }
}

TEST(ChunkLoader, TheSeedGoesToTheRegistryFieldBytecode) {
  auto bytecode = [](lua_state& s) {
    // An unset field is told apart from a stored 0, since both would read as 0 through
    // lua_tointeger.
    lua_getfield(s.L, LUA_REGISTRYINDEX, bytecode_registry_field);
    const std::string value = lua_isnil(s.L, -1) ? "nil" : std::to_string(lua_tointeger(s.L, -1));
    lua_pop(s.L, 1);
    return value;
  };
  lua_state s;
  EXPECT_EQ(load_and_run(s, compile("return 1", {.extended = true, .flags = 1, .seed = 123456})), "1");
  EXPECT_EQ(bytecode(s), "123456");
  EXPECT_EQ(load_and_run(s, compile("return 2", {.extended = false})), "2");
  // A chunk without the extended header stores 0, so the seed of the chunk before it does not
  // linger.
  EXPECT_EQ(bytecode(s), "0");
  // Set once the headers are read, also when the function then fails.
  std::string broken = compile("return 3", {.extended = true, .flags = 1, .seed = 99});
  // One missing byte makes the function fail after its headers were read.
  broken.resize(broken.size() - 1);
  EXPECT_NE(load_and_run(s, broken), "3");
  EXPECT_EQ(bytecode(s), "99");
}

// The string constant serves as a probe: it can be found in the bytes with flags 0x10 but not with
// 0x01. Both chunks must still load to the same text.
TEST(ChunkLoader, FlagsOutsideTheCipherBitsLeaveTheChunkReadable) {
  const std::string plain = compile("return 'visible text'", {.extended = true, .flags = 0x10, .seed = 5});
  const std::string enciphered = compile("return 'visible text'", {.extended = true, .flags = 0x01, .seed = 5});
  EXPECT_NE(plain.find("visible text"), std::string::npos);
  EXPECT_EQ(enciphered.find("visible text"), std::string::npos);
  lua_state s;
  EXPECT_EQ(load_and_run(s, plain), "visible text");
  EXPECT_EQ(load_and_run(s, enciphered), "visible text");
}

TEST(ChunkLoader, RoundTripThroughTheWriterRunsAsTheSource) {
  const std::string source = R"(
    local greeting = "hello"
    local function counter(start)
      local n = start
      return function(step) n = n + step return n end
    end
    local c = counter(10)
    c(5)
    local t = {greeting, 1.5, true, nil, c(2)}
    return string.format("%s %g %s %d %s", t[1], t[2], tostring(t[3]), t[5], debug.getinfo(1, "S").source)
  )";
  lua_state reference;
  const std::string expected = reference.run(source);
  // Searching backwards from position 0 tests for a prefix. The counter starts at 10, so c(5)
  // makes it 15 and c(2) returns 17.
  ASSERT_EQ(expected.rfind("hello 1.5 true 17", 0), 0u) << expected;
  // The variants cover no extended header, the smallest and largest seed a non-negative 32-bit
  // integer can hold, and a chunk without debug information.
  for (const chunk_writer::options& o : {chunk_writer::options{.extended = false},
                                         chunk_writer::options{.extended = true, .flags = 1, .seed = 0},
                                         chunk_writer::options{.extended = true, .flags = 0x0F, .seed = 0x7FFFFFFF},
                                         chunk_writer::options{.extended = true, .flags = 1, .seed = 3,
                                                               .strip_debug = true}}) {
    lua_state s;
    // Only the first 17 characters are compared, because the text after them is the chunk's source
    // name, which depends on how it was loaded.
    EXPECT_EQ(load_and_run(s, compile(source, o)).substr(0, 17), "hello 1.5 true 17");
  }
}

TEST(ChunkLoader, TheWriterKeepsEveryFieldOfTheChunk) {
  const std::string bytes = compile("local a, b = 1, 'two' local function f(x) return a + x end return f(b)",
                                    {.extended = true, .flags = 1, .seed = 77});
  const chunk_format::chunk c = read_back(bytes);
  // Byte equality also covers the extended header and the cipher: the flags and the seed must
  // survive the reading for the same bytes to come out again.
  EXPECT_EQ(chunk_format::write(c, chunk_format::layout::engine), bytes);
}

class FileLoader : public ::testing::Test {
 protected:
  void SetUp() override { dir = test_paths::scratch_dir("chunk_file_loader"); }
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Loads and runs the file; the first result, or the load's message with its status.
  std::string load(const char* path) {
    // The status goes in front of the message, so one string checks both: 3 is Lua's syntax error
    // and 6 its file error.
    const int status = qvx_loadfile(s.L, path);
    if (status != 0) {
      std::string message = std::to_string(status) + " " + lua_tostring(s.L, -1);
      lua_pop(s.L, 1);
      return message;
    }
    lua_setglobal(s.L, "loaded");
    return s.run("return loaded()");
  }
  std::string dir;
  lua_state s;
};

TEST_F(FileLoader, SourceAndItsErrorsNameThePathAsGiven) {
  const std::string path = write("broken.lua", "local x = 1\n\nx = = 2\n");
  // Lua shortens a long chunk name in its messages to the name's end.
  const std::string message = load(path.c_str());
  // The reported line is 3 because the empty second line counts as well.
  EXPECT_TRUE(message.starts_with("3 ")) << message;
  EXPECT_TRUE(message.ends_with("broken.lua:3: unexpected symbol near '='")) << message;
  EXPECT_EQ(load(write("ok.lua", "return 'source'").c_str()), "source");
}

TEST_F(FileLoader, AFirstLineOfHashIsLeftOutAndLinesStillCount) {
  const std::string path = write("hash.lua", "#!/usr/bin/lua\nlocal x\nerror('here')\n");
  // Lua shortens the chunk name in messages; the line number is what counts.
  EXPECT_TRUE(load(path.c_str()).ends_with("hash.lua:3: here"));
}

// The signature is looked for after the hash line, so a chunk loads with or without one.
TEST_F(FileLoader, AHashLineBeforeAPrecompiledChunk) {
  const std::string chunk = compile("return 'compiled'", {.extended = true, .flags = 1, .seed = 9});
  EXPECT_EQ(load(write("hash.flarn", "#!engine\n" + chunk).c_str()), "compiled");
  EXPECT_EQ(load(write("bare.flarn", chunk).c_str()), "compiled");
}

TEST_F(FileLoader, TheTranslationIsTriedWhenThePathAsGivenDoesNotOpen) {
  script_path_state paths;
  // The base folder stands for "flarn/"; a file right below it needs no game folder.
  paths.base = dir + "/";
  // The state is given the address, so switching rewrite on below takes effect without binding
  // again.
  bind_script_paths(s.L, &paths);
  write("only_translated.lua", "return 'translated'");
  // Rewriting off: the path as given only.
  EXPECT_EQ(load("flarn/only_translated.lua"), "6 cannot open flarn/only_translated.lua: No such file or directory");
  paths.rewrite = true;
  // The leading "flarn/" is replaced by the base folder, which leads to the file written above.
  EXPECT_EQ(load("flarn/only_translated.lua"), "translated");
  // A missing file: the error names the translation.
  EXPECT_EQ(load("flarn/missing.lua"), "6 cannot open " + dir + "/missing.lua: No such file or directory");
  // Messages of the loaded chunk still name the path as given.
  write("broken.lua", "x = = 1");
  EXPECT_EQ(load("flarn/broken.lua"), "3 flarn/broken.lua:1: unexpected symbol near '='");
}

TEST_F(FileLoader, FileErrorsAndNoStandardInput) {
  const std::string missing = dir + "/missing.lua";
  EXPECT_EQ(load(missing.c_str()), "6 cannot open " + missing + ": No such file or directory");
  // A folder can be opened on Linux and fails only when read, hence "cannot read" and not "cannot
  // open".
  EXPECT_EQ(load(dir.c_str()), "6 cannot read " + dir + ": Is a directory");
  // Lua's own loader reads standard input for a null path; this one returns a file error. Only the
  // first 19 characters are compared, which leaves out the reason that follows.
  EXPECT_EQ(load(nullptr).substr(0, 19), "6 cannot read stdin");
}

}  // namespace
