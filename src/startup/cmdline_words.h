// The cursor over the engine's argument vector that the command-line parse and the factories take
// their words from. Word 0 is the program word; reading starts at word 1.
#pragma once
#include <cstddef>

// A new vector to read, from word 1.
void cmdline_words_start(int argc, char** argv);
// Copies the word at the cursor into the buffer (at most size - 1 characters, always terminated)
// and advances; when no word is left the buffer gets empty text and the cursor stays.
void cmdline_next_word(char* buffer, std::size_t size);
constexpr std::size_t cmdline_word_buffer = 400;
void cmdline_next_word_buf(char* buffer);
// True while the cursor has not reached the end of the vector.
bool cmdline_words_left();
// Back to word 1 (the pre-scans read ahead, then rewind).
void cmdline_rewind();
// Forgets the vector (load-time values).
void cmdline_words_reset();
