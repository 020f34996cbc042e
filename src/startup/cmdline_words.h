// The cursor over the engine's argument vector that the command-line parse and the factories take
// their words from. Word 0 is the program word; reading starts at word 1.
#pragma once
#include <string>

// A new vector to read, from word 1.
void cmdline_words_start(int argc, char** argv);
// The word at the cursor, whole, and advances; when no word is left, empty text and the cursor
// stays. Words are never cut: a cut folder or file name would name some other place.
std::string cmdline_next_word();
// True while the cursor has not reached the end of the vector.
bool cmdline_words_left();
// Back to word 1 (the pre-scans read ahead, then rewind).
void cmdline_rewind();
// Forgets the vector (load-time values).
void cmdline_words_reset();
