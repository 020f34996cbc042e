/*
 * Chooses the path a script asset loads from: a missing rewrite query, rewriting switched off or
 * no translator each return the given path uncut.
 */
#include "script/asset_path.h"

#include "script/script_engine.h"

namespace {
constexpr size_t translated_path_max = 1023;
}

std::string script_asset_path(script_engine& engine, const char* path) {
  if (!engine.host.get_rewrite_status || !engine.host.get_rewrite_status() || !engine.paths.translate) return path;
  std::string translated = engine.paths.translate(engine.paths, path);
  if (translated.size() > translated_path_max) translated.resize(translated_path_max);
  return translated;
}
