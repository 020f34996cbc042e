// How the paths scripts name become paths on disk.
//
// Translation (while path rewriting is on): a leading "flarn/" stands for the root folder (the base
// folder when one is set, else the folder above the ROM folder), and the first folder named below
// it is the game's own, whose name on disk carries ".vantrel". The first single "/" after the root
// becomes that separator (a plain "/" for "flarn/Framework..." paths); slashes before it that come
// two or more in a row, and all later ones up to the fifteenth slash of the path, are dropped;
// backslashes are written as "/" and never count. A translation longer than the buffer is cut.
//
// RAM mapping: the paths a script may write are those inside the RAM folder. A path is refused
// (EACCES) when it is missing, absolute, starts with a backslash, names a drive ("c:...") or has a
// ".." component ("/" and "\" both separate), and (ENAMETOOLONG) when the RAM folder text and the
// path do not fit the buffer.
#pragma once
#include <string>
#include <string_view>

#include "script/lua/script_paths.h"

// Every translated or mapped path is built for a buffer of this many bytes (a terminator included).
constexpr size_t script_path_buffer = 1024;

// The host's RAM folder, or "ram" without one, followed by "/".
std::string ram_folder();
// The host's ROM folder, or "roms" without one.
std::string rom_folder();

// The translation of the path, cut to out_size - 1 characters.
std::string qvx_translate_path(const script_path_state& paths, std::string_view path,
                               size_t out_size = script_path_buffer);

struct ram_mapping {
  // The RAM folder text followed by the path, each backslash a "/"; empty when refused.
  std::string mapped;
  // The path inside the RAM folder ("/"-separated).
  std::string inside;
  // 0, or why the path was refused.
  int error = 0;
};
ram_mapping sandbox_map_path(const char* path, size_t out_size = script_path_buffer);
// The mapped path alone: empty for a refused path.
std::string ram_path(const char* path, size_t out_size = script_path_buffer);

// The path as the script's file functions open it: a relative path starts from the state's working
// folder (when it has one of its own).
std::string in_working_folder(const script_path_state* paths, const std::string& path);
