// Launcher batch files (one ".bat" per game, written for a launcher front end), ".commands" files
// of extra arguments, framefile lookup by game name, and the working folder a launch changes.
#pragma once
#include <string>
#include <vector>

struct batch_launch {
  std::string bat_path;
  std::string bat_dir;
  std::vector<std::string> args;  // the words after the executable on the launching line
  bool scripted = false;          // the executable is the scripted engine's

  // For a scripted launch: writes a framefile for the video into `cache` and replaces `args` with
  // the emulator's own words. False with `error` set when it cannot.
  bool make_script_framefile(const std::string& name, const std::string& cache, std::vector<std::string>& out_args,
                             std::string& error) const;
};

bool read_batch_launcher(const std::string& path, batch_launch& out);
bool find_batch_launcher(const std::string& base, const std::string& game, batch_launch& out);
std::string lr_find_framefile(const std::string& base, const std::string& game);
// Appends the file's words to the argument vector; a missing file is skipped silently, one that
// exists but cannot be read is skipped with a warning.
void apply_commands_file(const std::string& path);

// The working folder saved before a launch changed it; empty when none is saved.
std::string& lr_saved_cwd();
void lr_restore_cwd();
