// The engine's argument vector: word 0 "lorvek", then the game word, the player word and the
// options. Rebuilt at every load; lives until the next one.
#pragma once
#include <string>
#include <vector>

// The words in order (content loading builds them).
std::vector<std::string>& lr_args();
// Rebuilds the pointer array from lr_args(): one pointer per word, then a null pointer.
void lr_argv_build();
// The pointer array for the command-line parser, and its word count (without the null).
char** lr_argv();
int lr_argc();
// Empties both.
void lr_args_reset();
