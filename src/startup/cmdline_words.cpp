/*
 * Walks a borrowed argument vector with one shared cursor, so each word taken moves it for the
 * next reader.
 */
#include "startup/cmdline_words.h"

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

std::string cmdline_next_word() {
  if (!cmd_argv || cmd_pos >= cmd_argc) return {};
  // A null entry gives empty text but still advances.
  const char* word = cmd_argv[cmd_pos] ? cmd_argv[cmd_pos] : "";
  ++cmd_pos;
  return word;
}

bool cmdline_words_left() { return cmd_pos < cmd_argc; }

void cmdline_rewind() { cmd_pos = 1; }

void cmdline_words_reset() { cmdline_words_start(0, nullptr); }
