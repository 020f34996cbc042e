// Runs one fuzz target over files: lorvek_fuzz_replay <target> <file or folder>... Folders give
// every regular file in them (in name order); a missing folder gives nothing. Used by ctest to
// run the seed corpora and the regression inputs in the ordinary (sanitizer) build.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <target> <file or folder>...\n", argv[0]);
    return 2;
  }
  const fuzz::target* target = fuzz::find_target(argv[1]);
  if (!target) {
    std::fprintf(stderr, "no fuzz target %s\n", argv[1]);
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 2; i < argc; ++i) {
    const fs::path given = argv[i];
    if (fs::is_directory(given)) {
      for (const auto& entry : fs::directory_iterator(given))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    } else if (fs::exists(given)) {
      inputs.push_back(given);
    }
  }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "%s: no inputs to run\n", target->name);
    return 1;
  }
  fuzz::prepare();
  for (const fs::path& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::printf("%s: %s (%zu bytes)\n", target->name, input.c_str(), bytes.size());
    std::fflush(stdout);
    target->run(bytes.data(), bytes.size());
  }
  std::printf("%s: %zu inputs ran clean\n", target->name, inputs.size());
  return 0;
}
