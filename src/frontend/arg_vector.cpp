/*
 * Keeps the argument words and a null-ended array of pointers into them; after the words change,
 * the array must be rebuilt before it is used.
 */
#include "frontend/arg_vector.h"

namespace {
std::vector<std::string> words;
std::vector<char*> pointers;
}  // namespace

std::vector<std::string>& lr_args() { return words; }

void lr_argv_build() {
  pointers.clear();
  for (auto& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
}

char** lr_argv() {
  if (pointers.empty()) lr_argv_build();
  return pointers.data();
}

int lr_argc() { return pointers.empty() ? 0 : int(pointers.size()) - 1; }

void lr_args_reset() {
  words.clear();
  pointers.clear();
}
