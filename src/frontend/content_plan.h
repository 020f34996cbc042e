// What a content path means, before any engine starts: the name split into its game word and
// extension, the folders and the framefile it points at (or the launcher batch file that runs it),
// and the engine's words for a game started without a launcher. Only reads the file system.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "frontend/launcher.h"

struct content_names {
  std::string path;       // absolute
  std::string extension;  // lower-cased; empty when the name has no '.'
  std::string game;       // lower-cased
  std::string display;    // case kept, without the extension
};

struct content_plan {
  std::string base, rom, framefile;
  std::optional<batch_launch> launch;
};

content_names name_content(const char* given);
// Works out the folders, the framefile and whether a launcher runs the game. nullopt on success,
// else the text the error screen shows.
std::optional<std::string> plan_content(content_names& names, content_plan& plan);

// The words the core's options add ("-fastboot", ...).
void append_option_words(std::vector<std::string>& args);
// A launcher's words without those for a desktop window or those the core sets itself; Windows
// paths turned to forward slashes when only that spelling names a file (from the working folder).
std::vector<std::string> filter_launcher_words(const std::vector<std::string>& words);
// A launcher front end's default words for the game with this (lower-case) short name; null when
// it has none. Only whole names match ("lair2" gives nothing to "lair2_315").
const char* game_default_args(const std::string& game);
// Appends to the argument vector the words for a game started without a launcher: its own, the
// options', a launcher front end's defaults for the game, then the ".commands" files' words.
void build_game_args(const content_names& names, const content_plan& plan, const std::string& home,
                     const std::string& system);
