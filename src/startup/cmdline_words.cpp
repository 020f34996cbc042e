#include "startup/cmdline_words.h"

#include <cstring>

namespace {
char** cmd_argv = nullptr;
int cmd_argc = 0;
int cmd_pos = 1;
}  // namespace

void cmdline_words_start(int argc, char** argv) {
  cmd_argv = argv;
  cmd_argc = argc;
  cmd_pos = 1;
}

void cmdline_next_word(char* buffer, std::size_t size) {
  if (size == 0) return;
  buffer[0] = '\0';
  if (!cmd_argv || cmd_pos >= cmd_argc) return;
  const char* word = cmd_argv[cmd_pos] ? cmd_argv[cmd_pos] : "";
  std::strncpy(buffer, word, size - 1);
  buffer[size - 1] = '\0';
  ++cmd_pos;
}

void cmdline_next_word_buf(char* buffer) { cmdline_next_word(buffer, cmdline_word_buffer); }

bool cmdline_words_left() { return cmd_pos < cmd_argc; }

void cmdline_rewind() { cmd_pos = 1; }

void cmdline_words_reset() { cmdline_words_start(0, nullptr); }
