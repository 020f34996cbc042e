#include "script/lua/chunk_format.h"

#include <cstring>

#include "script/lua/chunk_cipher.h"

namespace chunk_format {
namespace {

constexpr uint8_t signature[4] = {0x1B, 'L', 'u', 'a'};
constexpr uint8_t lua_version = 0x51;
constexpr size_t header_size = 12;
// Bytes 6 to 11: little-endian, sizes of int, size field, instruction and number, floating point.
constexpr uint8_t engine_sizes[6] = {0x01, 0x04, 0x04, 0x04, 0x08, 0x00};
constexpr uint8_t native_sizes[6] = {0x01, 0x04, 0x08, 0x04, 0x08, 0x00};

size_t size_field_bytes(layout l) { return l == layout::engine ? 4 : 8; }
const uint8_t* sizes_of(layout l) { return l == layout::engine ? engine_sizes : native_sizes; }

// Reading: every step answers the first failure met, none when it read its part.
class reader {
 public:
  reader(std::string_view bytes, layout from, const read_hooks& hooks) : bytes_(bytes), from_(from), hooks_(hooks) {}

  failure read_chunk(chunk& out) {
    if (bytes_.size() < header_size) return failure::unexpected_end;
    const auto* h = reinterpret_cast<const uint8_t*>(bytes_.data());
    if (std::memcmp(h, signature, sizeof signature) != 0) return failure::bad_signature;
    if (h[4] != lua_version) return failure::bad_version;
    if (std::memcmp(h + 6, sizes_of(from_), 6) != 0) return failure::bad_header;
    out.format = h[5];
    at_ = header_size;
    out.extended = from_ == layout::engine && out.format == extended_format;
    if (out.extended) {
      int32_t version = 0;
      if (failure f = read_int(version); f != failure::none) return f;
      if (failure f = read_int(out.flags); f != failure::none) return f;
      if (failure f = read_int(out.seed); f != failure::none) return f;
      if (version != extended_header_version) return failure::version_update_required;
    }
    seed_ = uint64_t(uint32_t(out.seed));
    enciphered_ = (out.flags & cipher_flags) != 0;
    if (hooks_.headers_read) hooks_.headers_read(out.seed);
    return read_function(out.main, 1);
  }

 private:
  size_t left() const { return bytes_.size() - at_; }

  failure read_bytes(void* to, size_t n) {
    if (left() < n) return failure::unexpected_end;
    std::memcpy(to, bytes_.data() + at_, n);
    at_ += n;
    return failure::none;
  }

  failure read_byte(uint8_t& v) { return read_bytes(&v, 1); }

  failure read_raw_int(int32_t& v) {
    uint8_t b[4];
    if (failure f = read_bytes(b, 4); f != failure::none) return f;
    v = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return failure::none;
  }

  // A count or a header field: never negative.
  failure read_int(int32_t& v) {
    if (failure f = read_raw_int(v); f != failure::none) return f;
    return v < 0 ? failure::bad_integer : failure::none;
  }

  // A count of items of at least `item_bytes` each, checked against what is left before anything
  // is allocated for them.
  failure read_count(size_t& n, size_t item_bytes) {
    int32_t v = 0;
    if (failure f = read_int(v); f != failure::none) return f;
    if (size_t(v) > left() / item_bytes) return failure::unexpected_end;
    n = size_t(v);
    return failure::none;
  }

  failure read_size(uint64_t& n) {
    uint8_t b[8] = {};
    const size_t width = size_field_bytes(from_);
    if (failure f = read_bytes(b, width); f != failure::none) return f;
    n = 0;
    for (size_t i = 0; i < width; ++i) n |= uint64_t(b[i]) << (8 * i);
    return failure::none;
  }

  // A string: its size, then its bytes and a terminator that is dropped; size 0 is no string.
  failure read_string(std::optional<std::string>& s) {
    uint64_t n = 0;
    if (failure f = read_size(n); f != failure::none) return f;
    if (n == 0) {
      s.reset();
      return failure::none;
    }
    if (n > left()) return failure::unexpected_end;
    s.emplace(bytes_.data() + at_, size_t(n - 1));
    at_ += size_t(n);
    if (enciphered_ && !s->empty()) chunk_decipher(reinterpret_cast<uint8_t*>(s->data()), s->size(), seed_);
    return failure::none;
  }

  failure read_code(function& f) {
    size_t n = 0;
    if (failure e = read_count(n, 4); e != failure::none) return e;
    f.code.resize(n);
    for (uint32_t& instruction : f.code) {
      int32_t v = 0;
      read_raw_int(v);
      instruction = uint32_t(v);
    }
    if (enciphered_ && n > 0) {
      std::string block(n * 4, '\0');
      for (size_t i = 0; i < n; ++i)
        for (int b = 0; b < 4; ++b) block[i * 4 + size_t(b)] = char(f.code[i] >> (8 * b));
      chunk_decipher(reinterpret_cast<uint8_t*>(block.data()), block.size(), seed_);
      for (size_t i = 0; i < n; ++i) {
        const auto* p = reinterpret_cast<const uint8_t*>(block.data()) + i * 4;
        f.code[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
      }
    }
    return failure::none;
  }

  failure read_constants(function& f, int depth) {
    size_t n = 0;
    if (failure e = read_count(n, 1); e != failure::none) return e;
    for (size_t i = 0; i < n; ++i) {
      constant& k = f.constants.emplace_back();
      uint8_t type = 0;
      if (failure e = read_byte(type); e != failure::none) return e;
      switch (type) {
        case uint8_t(constant::kind::nil):
          k.type = constant::kind::nil;
          break;
        case uint8_t(constant::kind::boolean): {
          uint8_t b = 0;
          if (failure e = read_byte(b); e != failure::none) return e;
          k.type = constant::kind::boolean;
          k.boolean = b != 0;
          break;
        }
        case uint8_t(constant::kind::number):
          k.type = constant::kind::number;
          if (failure e = read_bytes(&k.number, sizeof k.number); e != failure::none) return e;
          break;
        case uint8_t(constant::kind::string): {
          std::optional<std::string> s;
          if (failure e = read_string(s); e != failure::none) return e;
          // A string constant that is no string would be a null string inside the interpreter.
          if (!s) return failure::bad_constant;
          k.type = constant::kind::string;
          k.text = std::move(*s);
          break;
        }
        default:
          return failure::bad_constant;
      }
    }
    size_t nested = 0;
    if (failure e = read_count(nested, 1); e != failure::none) return e;
    for (size_t i = 0; i < nested; ++i) {
      function& child = f.functions.emplace_back();
      if (failure e = read_function(child, depth + 1); e != failure::none) return e;
      if (hooks_.verify_nested && !hooks_.verify_nested(child)) return failure::bad_code;
    }
    return failure::none;
  }

  failure read_debug(function& f) {
    size_t n = 0;
    if (failure e = read_count(n, 4); e != failure::none) return e;
    f.line_info.resize(n);
    for (int32_t& line : f.line_info) read_raw_int(line);
    if (failure e = read_count(n, 1); e != failure::none) return e;
    for (size_t i = 0; i < n; ++i) {
      local_variable& local = f.locals.emplace_back();
      if (failure e = read_string(local.name); e != failure::none) return e;
      if (failure e = read_int(local.start_pc); e != failure::none) return e;
      if (failure e = read_int(local.end_pc); e != failure::none) return e;
    }
    if (failure e = read_count(n, 1); e != failure::none) return e;
    for (size_t i = 0; i < n; ++i)
      if (failure e = read_string(f.upvalue_names.emplace_back()); e != failure::none) return e;
    return failure::none;
  }

  failure read_function(function& f, int depth) {
    if (depth > max_nesting) return failure::code_too_deep;
    if (failure e = read_string(f.source); e != failure::none) return e;
    if (failure e = read_int(f.line_defined); e != failure::none) return e;
    if (failure e = read_int(f.last_line_defined); e != failure::none) return e;
    for (uint8_t* field : {&f.upvalue_count, &f.parameter_count, &f.vararg, &f.max_stack})
      if (failure e = read_byte(*field); e != failure::none) return e;
    if (failure e = read_code(f); e != failure::none) return e;
    if (failure e = read_constants(f, depth); e != failure::none) return e;
    return read_debug(f);
  }

  std::string_view bytes_;
  layout from_;
  const read_hooks& hooks_;
  size_t at_ = 0;
  bool enciphered_ = false;
  uint64_t seed_ = 0;
};

// Writing.
class writer {
 public:
  writer(layout to, bool enciphered, uint64_t seed) : to_(to), enciphered_(enciphered), seed_(seed) {}

  void header(const chunk& c) {
    out_.append(reinterpret_cast<const char*>(signature), sizeof signature);
    out_ += char(lua_version);
    const bool extended = to_ == layout::engine && c.format == extended_format;
    out_ += char(to_ == layout::engine ? c.format : 0);
    out_.append(reinterpret_cast<const char*>(sizes_of(to_)), 6);
    if (extended) {
      put_int(extended_header_version);
      put_int(c.flags);
      put_int(c.seed);
    }
  }

  void function_body(const function& f) {
    put_string(f.source);
    put_int(f.line_defined);
    put_int(f.last_line_defined);
    for (uint8_t v : {f.upvalue_count, f.parameter_count, f.vararg, f.max_stack}) out_ += char(v);
    put_int(int32_t(f.code.size()));
    std::string code;
    for (uint32_t instruction : f.code)
      for (int b = 0; b < 4; ++b) code += char(instruction >> (8 * b));
    if (enciphered_ && !code.empty()) chunk_decipher(reinterpret_cast<uint8_t*>(code.data()), code.size(), seed_);
    out_ += code;
    put_int(int32_t(f.constants.size()));
    for (const constant& k : f.constants) {
      out_ += char(k.type);
      if (k.type == constant::kind::boolean) out_ += char(k.boolean ? 1 : 0);
      if (k.type == constant::kind::number) out_.append(reinterpret_cast<const char*>(&k.number), sizeof k.number);
      if (k.type == constant::kind::string) put_string(k.text);
    }
    put_int(int32_t(f.functions.size()));
    for (const function& child : f.functions) function_body(child);
    put_int(int32_t(f.line_info.size()));
    for (int32_t line : f.line_info) put_int(line);
    put_int(int32_t(f.locals.size()));
    for (const local_variable& local : f.locals) {
      put_string(local.name);
      put_int(local.start_pc);
      put_int(local.end_pc);
    }
    put_int(int32_t(f.upvalue_names.size()));
    for (const std::optional<std::string>& name : f.upvalue_names) put_string(name);
  }

  std::string take() { return std::move(out_); }

 private:
  void put_int(int32_t v) {
    for (int b = 0; b < 4; ++b) out_ += char(uint32_t(v) >> (8 * b));
  }
  void put_size(uint64_t n) {
    for (size_t b = 0; b < size_field_bytes(to_); ++b) out_ += char(n >> (8 * b));
  }
  void put_string(const std::optional<std::string>& s) {
    if (!s) {
      put_size(0);
      return;
    }
    put_size(s->size() + 1);
    std::string bytes = *s;
    if (enciphered_ && !bytes.empty()) chunk_decipher(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), seed_);
    out_ += bytes;
    out_ += '\0';
  }

  layout to_;
  bool enciphered_;
  uint64_t seed_;
  std::string out_;
};

}  // namespace

const char* failure_text(failure f) {
  switch (f) {
    case failure::none: return "";
    case failure::unexpected_end: return "unexpected end";
    case failure::bad_signature: return "bad signature";
    case failure::bad_version: return "bad version";
    case failure::bad_header: return "bad header";
    case failure::version_update_required: return "version update required";
    case failure::bad_integer: return "bad integer";
    case failure::bad_constant: return "bad constant";
    case failure::code_too_deep: return "code too deep";
    case failure::bad_code: return "bad code";
  }
  return "";
}

failure read(std::string_view bytes, layout from, chunk& out, const read_hooks& hooks) {
  out = chunk{};
  return reader(bytes, from, hooks).read_chunk(out);
}

std::string write(const chunk& c, layout to) {
  const bool enciphered = to == layout::engine && c.format == extended_format && (c.flags & cipher_flags) != 0;
  writer w(to, enciphered, uint64_t(uint32_t(c.seed)));
  w.header(c);
  w.function_body(c.main);
  return w.take();
}

std::string write_native_function(const function& f) {
  writer w(layout::native, false, 0);
  w.header(chunk{});
  w.function_body(f);
  return w.take();
}

}  // namespace chunk_format
