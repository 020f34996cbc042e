// Compiling Lua source into a precompiled chunk of the script engine's layout: the platform's Lua
// compiles it (and dumps it in its own layout), which is then rewritten with 4-byte size fields and,
// when asked, the extended header whose flags encipher the code and strings.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace chunk_writer {

struct options {
  // The extended header (format byte 15) with these flags and this seed; without it, format 0.
  bool extended = true;
  int32_t flags = 0x01;
  int32_t seed = 0;
  // Leaves out line numbers, local and upvalue names.
  bool strip_debug = false;
};

// The chunk, or nothing with the compiler's message in `error`.
std::optional<std::string> compile(const std::string& source, const std::string& chunkname, const options& o,
                                   std::string& error);

}  // namespace chunk_writer
