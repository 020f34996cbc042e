/*
 * Compiles Lua source with the linked Lua library, dumps the result to a string in the native
 * layout, parses that into a chunk structure, edits it and writes it out in the engine's layout.
 * The Lua state lives only for the first half; everything after works on the dumped bytes.
 */
#include "chunkwriter/chunk_writer.h"

#include "script/lua/chunk_format.h"
#include "script/lua/lua_api.h"

namespace chunk_writer {
namespace {

// Called by lua_dump once per piece; returning 0 tells it to carry on.
int append_piece(lua_State*, const void* piece, size_t size, void* out) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(piece), size);
  return 0;
}

void strip(chunk_format::function& f) {
  f.line_info.clear();
  f.locals.clear();
  f.upvalue_names.clear();
  // Nested functions carry their own debug data, so each level must be stripped.
  for (chunk_format::function& child : f.functions) strip(child);
}

}  // namespace

std::optional<std::string> compile(const std::string& source, const std::string& chunkname, const options& o,
                                   std::string& error) {
  lua_State* L = luaL_newstate();
  if (!L) {
    error = "not enough memory";
    return std::nullopt;
  }
  std::string native;
  if (luaL_loadbuffer(L, source.data(), source.size(), chunkname.c_str()) != 0) {
    // lua_tostring gives null when the error value is neither a string nor a number. The text is
    // copied here because it belongs to the state closed below.
    error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "cannot compile";
  } else {
    lua_dump(L, append_piece, &native);
  }
  lua_close(L);
  if (native.empty()) return std::nullopt;

  chunk_format::chunk chunk;
  if (const chunk_format::failure f = chunk_format::read(native, chunk_format::layout::native, chunk);
      f != chunk_format::failure::none) {
    error = std::string("cannot read the compiled chunk: ") + chunk_format::failure_text(f);
    return std::nullopt;
  }
  if (o.strip_debug) strip(chunk.main);
  // A plain chunk gets zeros whatever flags and seed the options hold.
  chunk.format = o.extended ? chunk_format::extended_format : 0;
  chunk.flags = o.extended ? o.flags : 0;
  chunk.seed = o.extended ? o.seed : 0;
  return chunk_format::write(chunk, chunk_format::layout::engine);
}

}  // namespace chunk_writer
