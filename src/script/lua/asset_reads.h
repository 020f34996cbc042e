// The files the engine's own loaders read for a script by name (its sounds, its subtitle files):
// opened the way the script's own reads open files, so that they follow the script state's working
// folder (which lfs.chdir changes) and never wait on a FIFO or a device. Which name is tried (the
// path as given, or its translation) is the loader's rule; this reads the one it settled on.
#pragma once
#include <cstddef>
#include <string>

#include "script/lua/script_paths.h"

// Reads the whole file into `bytes`: 0, or the errno value of the failure. A FIFO, socket or
// device is refused with EACCES, a folder with EISDIR, and a file larger than `limit` with EFBIG
// (before more than `limit` bytes are read), leaving `bytes` empty.
int read_script_asset(const script_path_state& paths, const std::string& path, size_t limit, std::string& bytes);
