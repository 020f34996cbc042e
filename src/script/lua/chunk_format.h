// Precompiled Lua 5.1 chunks as data: the function tree of a chunk, read from and written in either
// of two layouts. The engine's layout has 4-byte size fields and may carry an extended header
// (header version, flags, seed) whose flags encipher every function's code and every string; the
// native layout is the one this platform's Lua reads and writes (8-byte size fields, no extended
// header). The engine reads its own layout and hands the platform's Lua the native one; the chunk
// writer in tools/ goes the other way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chunk_format {

// Format byte that announces the extended header.
constexpr uint8_t extended_format = 15;
constexpr int32_t extended_header_version = 15;
// Flags bits that encipher code and strings.
constexpr int32_t cipher_flags = 0x0F;
// How deep functions may nest (the main function counts as one).
constexpr int max_nesting = 200;

enum class layout { engine, native };

struct constant {
  enum class kind : uint8_t { nil = 0, boolean = 1, number = 3, string = 4 };
  kind type = kind::nil;
  bool boolean = false;
  double number = 0;
  std::string text;
};

struct local_variable {
  std::optional<std::string> name;
  int32_t start_pc = 0, end_pc = 0;
};

struct function {
  std::optional<std::string> source;  // none: the enclosing function's ("=?" for the main one)
  int32_t line_defined = 0, last_line_defined = 0;
  uint8_t upvalue_count = 0, parameter_count = 0, vararg = 0, max_stack = 0;
  std::vector<uint32_t> code;
  std::vector<constant> constants;
  std::vector<function> functions;
  std::vector<int32_t> line_info;
  std::vector<local_variable> locals;
  std::vector<std::optional<std::string>> upvalue_names;
};

struct chunk {
  uint8_t format = 0;
  bool extended = false;  // set from the format byte when read; written when format is 15
  int32_t flags = 0;
  int32_t seed = 0;
  function main;
};

// Why a chunk was refused, in the words of the loader's messages.
enum class failure {
  none,
  unexpected_end,
  bad_signature,
  bad_version,
  bad_header,
  version_update_required,
  bad_integer,
  bad_constant,
  code_too_deep,
  bad_code,
};
const char* failure_text(failure f);

// Called while reading: when the headers have been read (with the chunk's seed), and when a nested
// function has been read whole (its code is to be verified before reading goes on). A verifier
// that answers false fails the read with bad_code.
struct read_hooks {
  std::function<void(int32_t seed)> headers_read;
  std::function<bool(const function&)> verify_nested;
};

// Reads a whole chunk in `from` layout; for the engine's layout deciphers what its flags say. On
// failure `out` holds what was read so far.
failure read(std::string_view bytes, layout from, chunk& out, const read_hooks& hooks = {});

// Writes the chunk in `to` layout. The engine's layout gets the extended header when the chunk's
// format is 15 and is enciphered when its flags say so; the native layout never has either.
std::string write(const chunk& c, layout to);

// The native chunk of one function alone (its nested functions with it), as its own main function.
std::string write_native_function(const function& f);

}  // namespace chunk_format
