#include "script/asset_path.h"

#include "script/lua/path_translation.h"
#include "script/script_engine.h"

std::string script_asset_path(script_engine& engine, const char* path) {
  if (!engine.host.get_rewrite_status || !engine.host.get_rewrite_status()) return path;
  return qvx_translate_path(engine.paths, path);
}
