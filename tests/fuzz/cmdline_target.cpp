// The engine's command line: the input split into words at NUL and line-end bytes, after the
// program word, parsed as content loading hands it over. Each parse starts from load-time state.
// Folder words are kept inside the scratch folder (the parse creates the home and RAM folders).
#include <unistd.h>

#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "ldp/ldp.h"
#include "machine/game.h"
#include "startup/cmdline.h"
#include "startup/module_reset.h"

namespace fuzz {
namespace {

constexpr size_t max_words = 64;

// A word that could reach outside the scratch folder loses its way out.
std::string confined(std::string word) {
  if (!word.empty() && (word[0] == '/' || word[0] == '\\' || word[0] == '~')) word = "x" + word;
  for (size_t at; (at = word.find("..")) != std::string::npos;) word[at] = '_';
  return word;
}

}  // namespace

int cmdline(const uint8_t* data, size_t size) {
  static const bool in_scratch = chdir(scratch().c_str()) == 0;
  if (!in_scratch) __builtin_trap();
  std::vector<std::string> words{"lorvek"};
  std::string word;
  for (size_t i = 0; i <= size && words.size() < max_words; ++i) {
    if (i == size || data[i] == 0 || data[i] == '\n' || data[i] == '\r') {
      words.push_back(confined(word));
      word.clear();
    } else {
      word.push_back(char(data[i]));
    }
  }
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  cmdline_parse(int(words.size()), argv.data());
  delete active_game;
  active_game = nullptr;
  delete active_player;
  active_player = nullptr;
  module_reset::reset_engine_modules();
  drop_log_lines();
  return 0;
}

}  // namespace fuzz
