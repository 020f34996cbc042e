// lorvek_chunk_writer [--plain] [--flags N] [--seed N] [--strip] <script.lua> <chunk>
// Writes the script as a precompiled chunk of the script engine's layout. By default the chunk
// carries the extended header with flags 1 (enciphered) and seed 0; --plain writes the plain
// header (nothing enciphered). See README.md for the layout and the cipher.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "chunkwriter/chunk_writer.h"

namespace {

int usage() {
  std::cerr << "usage: lorvek_chunk_writer [--plain] [--flags N] [--seed N] [--strip] <script.lua> <chunk>\n";
  return 2;
}

// A header field: 0 to 2^31 - 1.
bool parse_field(const char* text, int32_t& out) {
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 0);
  if (!*text || *end || value < 0 || value > 0x7FFFFFFF) return false;
  out = int32_t(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  chunk_writer::options options;
  std::string input, output;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--plain") {
      options.extended = false;
    } else if (word == "--strip") {
      options.strip_debug = true;
    } else if (word == "--flags" && i + 1 < argc) {
      if (!parse_field(argv[++i], options.flags)) return usage();
    } else if (word == "--seed" && i + 1 < argc) {
      if (!parse_field(argv[++i], options.seed)) return usage();
    } else if (input.empty()) {
      input = word;
    } else if (output.empty()) {
      output = word;
    } else {
      return usage();
    }
  }
  if (input.empty() || output.empty()) return usage();

  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::cerr << "cannot open " << input << "\n";
    return 1;
  }
  std::ostringstream source;
  source << in.rdbuf();
  std::string error;
  const auto chunk = chunk_writer::compile(source.str(), "@" + input, options, error);
  if (!chunk) {
    std::cerr << error << "\n";
    return 1;
  }
  std::ofstream out(output, std::ios::binary);
  out << *chunk;
  if (!out.flush()) {
    std::cerr << "cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
