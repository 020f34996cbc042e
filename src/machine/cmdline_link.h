// The command line's word cursor as the games see it: a game whose option takes values reads them
// here, from the word after the option. The cursor lives in the engine start-up, above the games,
// so the start-up installs it; until then no word is left.
#pragma once
#include <string>

namespace cmdline_link {
using next_word_fn = std::string (*)();
void install(next_word_fn next_word);
// The next word, whole, and the cursor moves past it; empty when no word is left.
std::string next_word();
}  // namespace cmdline_link
