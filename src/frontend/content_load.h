// retro_load_game: the content file turned into the engine's argument vector and a started engine,
// or the error screen.
#pragma once
#include <atomic>
#include <string>

// False exactly when "lorvek_cpu_fallback" was enabled at load; the MP4 decoder reads it.
extern std::atomic<bool> lr_gpu_allowed;

// The folders one load worked out; the folder set takes them over.
struct lr_load_folders {
  std::string base;     // holds the game's "framefile", "vldp" and "roms" folders
  std::string rom;      // "-romdir"
  std::string home;     // "-homedir": save folder (else ROM folder) + "/lorvek"
  std::string data;     // built-in pictures and sounds
  std::string content;  // the launcher's folder for a launch, otherwise the base folder
  std::string ram;      // home + "/ram"
  std::string cache;    // home + "/cache" (frame-index files, generated framefiles)
};
const lr_load_folders& lr_loaded_folders();

// Changes back to the working folder a launch left, when one is saved.
void lr_restore_cwd_if_saved();
// Back to library-load values.
void lr_content_load_reset();
