// A front end in miniature for driving the core's entry points from the static library: records
// every environment command, picture and audio batch, and answers as configured.
#pragma once
#include <libretro.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct fake_picture {
  bool null_data = false;
  bool all_black = false;
  unsigned w = 0, h = 0;
  size_t pitch = 0;
};

struct fake_frontend {
  // Configuration.
  int options_version = 2;  // -1: GET_CORE_OPTIONS_VERSION fails
  bool accept_pixel_format = true;
  bool can_dupe = true;
  std::map<std::string, std::string> variables;
  std::string save_dir, system_dir;

  // Records.
  std::vector<unsigned> commands;
  std::vector<std::string> messages;
  int shutdowns = 0;
  std::vector<fake_picture> pictures;
  std::vector<unsigned> audio_batches;
  bool audio_all_zero = true;
  std::vector<std::string> variable_texts;  // SET_VARIABLES
  std::vector<std::string> v1_keys, v2_keys;
  int descriptors = -1;
  std::vector<std::string> log_lines;

  void clear_records();
  unsigned count(unsigned command) const;
  bool logged(const std::string& text) const;

  // Installs this front end into the core (retro_set_environment and the callbacks).
  void install();
};

extern fake_frontend* fake;

// A fresh empty folder under the temporary folder, removed by the destructor.
struct temp_folder {
  std::filesystem::path path;
  temp_folder();
  ~temp_folder();
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

void write_text(const std::string& path, const std::string& text);
std::string read_text(const std::string& path);
// Puts the core back to library-load state between tests.
void reset_core_state();
