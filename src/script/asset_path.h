// The files a script names to the engine's loaders (its sounds, pictures and fonts): which file a
// path names, and reading it.
#pragma once
#include <cstddef>
#include <string>

class script_engine;

// While the host rewrites paths, the engine's path translation, cut to the 1023 characters its
// buffer holds (the path as given is then never tried); otherwise the path as given.
std::string script_asset_path(script_engine& engine, const char* path);

// The whole file, read as the script's own reads are (a relative path starts from the state's
// working folder, which lfs.chdir changes; a FIFO, socket or device is never opened), within
// `limit` bytes, once the front end has had its frame back. False, with the warning
// "<kind> <path>: <why>", when it is not read or is empty (which no decoder takes).
bool read_asset_file(script_engine& engine, const char* kind, const std::string& path, size_t limit,
                     std::string& bytes);
