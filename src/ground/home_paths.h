// The one folder set through which every file of the engine is found: the data folder (built-in
// pictures, sounds, fonts), the home folder (the writable base), the ROM folder, the RAM folder
// (battery-backed RAM files) and the content folder (where the content or its launcher lives).
// Written during start-up on the front-end thread, only read afterwards; no lock.
//
// Paths are built by joining folder + "/" + name, with no separator collapsed or converted. A name
// whose ".." parts would climb out of the folder it is joined to is refused with an error line and
// gives the empty path, so the caller's open fails instead of reaching outside the folder set.
#pragma once
#include <string>

namespace home_paths {

// Back to the load-time defaults: flag false, data and home ".", the others empty (not set).
void reset();

void set_flag(bool flag);
// Content loading assigns these two directly; stored unchanged.
void set_data_dir(std::string folder);
void set_content_dir(std::string folder);
// Stores the folder unchanged and creates it; when no RAM folder is set yet, also creates
// home + "/ram".
void set_home_dir(std::string folder);
// Store the folder without its trailing "/" characters. The RAM folder is created (true when it
// was); the ROM folder is only ever read, never created (true when it is a folder).
bool set_rom_dir(std::string folder);
bool set_ram_dir(std::string folder);

std::string data_dir();
std::string home_dir();
std::string rom_dir();
std::string ram_dir();
std::string content_dir();

// RAM folder + "/" + name, or home + "/ram/" + name without a RAM folder.
std::string ram_file(std::string name);
// ROM folder + "/" + name; without a ROM folder home + "/roms/" + name, or data + "/roms/" + name
// when the former does not exist.
std::string rom_file(std::string name);
std::string resolve(std::string path, bool fallback);
// home + "/" + name; with fallback, the data folder's file when the home one does not exist, and
// the content folder's file when neither exists but it does (else the data-folder path).
std::string locate_file(std::string name, bool fallback);
// The path itself when it exists, else the "framefile" folder's file found by locate_file.
std::string framefile_path(std::string path);
// Creates, one level at a time, the folders a file path needs; failures are ignored.
void create_dirs_for(std::string path);
bool make_dir(std::string folder);

}  // namespace home_paths
