// The file a script's picture or font path names: while the host rewrites paths, the engine's path
// translation, cut to the 1023 characters its buffer holds; otherwise the path as given.
#pragma once
#include <string>

class script_engine;

std::string script_asset_path(script_engine& engine, const char* path);
