// The libFuzzer entry of one target, named by LORVEK_FUZZ_TARGET at build time.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_support.h"

namespace {
const fuzz::target* chosen = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  chosen = fuzz::find_target(LORVEK_FUZZ_TARGET);
  if (!chosen) {
    std::fprintf(stderr, "no fuzz target %s\n", LORVEK_FUZZ_TARGET);
    std::abort();
  }
  fuzz::prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return chosen->run(data, size); }
