#include "script/lua/chunk_loader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "script/lua/chunk_format.h"
#include "script/lua/path_translation.h"
#include "script/lua/ram_files.h"

namespace {

constexpr int escape = 0x1B;

// The name the messages of a precompiled chunk give it.
const char* message_name(const char* chunkname) {
  if (chunkname[0] == '@' || chunkname[0] == '=') return chunkname + 1;
  if (chunkname[0] == escape) return "binary string";
  return chunkname;
}

// Whether the platform's Lua, whose verifier checks each function's code as it loads it, takes the
// function; the reason it gives otherwise.
chunk_format::failure verify(lua_State* L, const chunk_format::function& f, const char* chunkname) {
  const std::string native = chunk_format::write_native_function(f);
  const int status = luaL_loadbuffer(L, native.data(), native.size(), chunkname);
  const char* message = lua_tostring(L, -1);
  const bool too_deep = status == LUA_ERRSYNTAX && message && std::strstr(message, "code too deep");
  lua_pop(L, 1);
  if (status == LUA_ERRMEM) throw std::bad_alloc();
  if (status == 0) return chunk_format::failure::none;
  return too_deep ? chunk_format::failure::code_too_deep : chunk_format::failure::bad_code;
}

// What reading a chunk came to: the reason it was refused, or the status of the platform's load of
// its native form (whose function or message is then on the stack).
struct load_outcome {
  chunk_format::failure refused = chunk_format::failure::none;
  int status = 0;
  bool headers_read = false;
  int32_t seed = 0;
};

load_outcome load_chunk(lua_State* L, std::string_view bytes, const char* chunkname) {
  load_outcome outcome;
  chunk_format::failure nested = chunk_format::failure::none;
  chunk_format::read_hooks hooks;
  hooks.headers_read = [&](int32_t seed) {
    outcome.headers_read = true;
    outcome.seed = seed;
  };
  hooks.verify_nested = [&](const chunk_format::function& f) {
    nested = verify(L, f, chunkname);
    return nested == chunk_format::failure::none;
  };
  chunk_format::chunk chunk;
  outcome.refused = chunk_format::read(bytes, chunk_format::layout::engine, chunk, hooks);
  if (outcome.refused == chunk_format::failure::bad_code && nested != chunk_format::failure::none)
    outcome.refused = nested;
  if (outcome.refused != chunk_format::failure::none) return outcome;
  const std::string native = chunk_format::write(chunk, chunk_format::layout::native);
  outcome.status = luaL_loadbuffer(L, native.data(), native.size(), chunkname);
  return outcome;
}

// "cannot <what> <file>: <why>" with the error of the last failed call.
int file_error(lua_State* L, const char* what, const char* file, int error) {
  lua_pushfstring(L, "cannot %s %s: %s", what, file, std::strerror(error));
  return LUA_ERRFILE;
}

// What the loader read of a file: its text (or chunk), whether it is precompiled, and the error
// that stopped it.
struct file_contents {
  std::string bytes;
  bool precompiled = false;
  const char* failed = nullptr;  // "reopen" or "read"
  int error = 0;
};

bool read_rest(FILE* file, std::string& out) {
  char piece[4096];
  size_t n;
  while ((n = std::fread(piece, 1, sizeof piece, file)) > 0) out.append(piece, n);
  return !std::ferror(file);
}

// Reads the opened file as Lua 5.1 does: a first line that starts with "#" is left out (an empty
// line stands in for it, so line numbers stay right); a file that then goes on with ESC is
// precompiled, is opened again in binary mode and starts at its first ESC.
file_contents read_script(FILE*& file, const std::string& opened) {
  file_contents contents;
  int c = std::getc(file);
  if (c == '#') {
    contents.bytes.push_back('\n');
    while ((c = std::getc(file)) != EOF && c != '\n') {
    }
    if (c == '\n') c = std::getc(file);
  }
  if (c == escape) {
    contents.precompiled = true;
    contents.bytes.clear();
    file = std::freopen(opened.c_str(), "rb", file);
    if (!file) {
      contents.failed = "reopen";
      contents.error = errno;
      return contents;
    }
    while ((c = std::getc(file)) != EOF && c != escape) {
    }
  }
  if (c != EOF) contents.bytes += char(c);
  if (!read_rest(file, contents.bytes)) {
    contents.failed = "read";
    contents.error = errno;
  }
  return contents;
}

// Opens the path, or its translation while rewriting is on (never a FIFO or device, which could
// block the game); `opened` names what was opened, or what failed to open.
FILE* open_script(lua_State* L, const char* path, std::string& opened, int& error) {
  const script_path_state* paths = script_paths_of(L);
  opened = path;
  FILE* file = open_for_reading(in_working_folder(paths, opened), "r", error);
  if (file || !paths || !paths->rewrite) return file;
  opened = qvx_translate_path(*paths, path);
  return open_for_reading(in_working_folder(paths, opened), "r", error);
}

int load_file(lua_State* L, const char* path) {
  std::string chunkname = "@";
  chunkname += path;
  std::string opened;
  int error = 0;
  FILE* file = open_script(L, path, opened, error);
  if (!file) return file_error(L, "open", opened.c_str(), error);
  const file_contents contents = read_script(file, in_working_folder(script_paths_of(L), opened));
  if (file) std::fclose(file);
  if (contents.failed) {
    const bool reopen = std::strcmp(contents.failed, "reopen") == 0;
    return file_error(L, contents.failed, reopen ? opened.c_str() : path, contents.error);
  }
  if (contents.precompiled) return load_precompiled(L, contents.bytes, chunkname.c_str());
  return luaL_loadbuffer(L, contents.bytes.data(), contents.bytes.size(), chunkname.c_str());
}

}  // namespace

int load_precompiled(lua_State* L, std::string_view bytes, const char* chunkname) {
  load_outcome outcome;
  bool out_of_memory = false;
  try {
    outcome = load_chunk(L, bytes, chunkname);
  } catch (const std::bad_alloc&) {
    out_of_memory = true;
  }
  if (outcome.headers_read) {
    lua_pushnumber(L, outcome.seed);
    lua_setfield(L, LUA_REGISTRYINDEX, bytecode_registry_field);
  }
  if (out_of_memory) {
    lua_pushliteral(L, "not enough memory");
    return LUA_ERRMEM;
  }
  if (outcome.refused == chunk_format::failure::none) return outcome.status;
  lua_pushfstring(L, "%s: %s in precompiled chunk", message_name(chunkname), chunk_format::failure_text(outcome.refused));
  return LUA_ERRSYNTAX;
}

int qvx_loadfile(lua_State* L, const char* path) {
  if (!path) {
    lua_pushliteral(L, "cannot read stdin: scripts are never read from standard input");
    return LUA_ERRFILE;
  }
  int status = 0;
  bool out_of_memory = false;
  try {
    status = load_file(L, path);
  } catch (const std::bad_alloc&) {
    out_of_memory = true;
  }
  if (!out_of_memory) return status;
  lua_pushliteral(L, "not enough memory");
  return LUA_ERRMEM;
}
