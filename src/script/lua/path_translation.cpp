/*
 * Maps the paths scripts name to paths on disk by working on their text. A path to be opened is
 * translated by qvx_translate_path while rewriting is on, then put under the working folder by
 * in_working_folder. A path to be written goes through sandbox_map_path, which yields either text
 * under the RAM folder or an error code.
 */
#include "script/lua/path_translation.h"

#include <cerrno>

#include "ground/home_paths.h"

namespace {

constexpr std::string_view root_prefix = "flarn/";
constexpr std::string_view framework_prefix = "flarn/Framework";
constexpr const char* game_separator = ".vantrel/";
constexpr const char* framework_separator = "/";
// From this count on, slashes are copied.
constexpr int slashes_dropped = 15;

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Compares whole components, so "a/.." counts and "a..b" does not.
bool has_parent_component(std::string_view path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !is_separator(path[end])) ++end;
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string ram_folder() {
  const std::string ram = home_paths::ram_dir();
  return (ram.empty() ? std::string("ram") : ram) + "/";
}

std::string rom_folder() {
  const std::string rom = home_paths::rom_dir();
  return rom.empty() ? std::string("roms") : rom;
}

std::string qvx_translate_path(const script_path_state& paths, std::string_view path, size_t out_size) {
  if (out_size <= 1) return {};
  std::string out;
  const char* separator = game_separator;
  if (path.starts_with(root_prefix)) {
    if (path.starts_with(framework_prefix)) separator = framework_separator;
    // The base is joined as it is, so it has to carry its own trailing slash.
    out = paths.base.empty() ? rom_folder() + "/../" : paths.base;
    path.remove_prefix(root_prefix.size());
  }
  int slashes = 0;
  for (size_t i = 0;; ++i) {
    const bool end = i == path.size();
    const char c = end ? '\0' : path[i];
    if (c == '/') {
      if (slashes < slashes_dropped)
        ++slashes;
      else
        out += '/';
      continue;
    }
    // With base "/srv/", "flarn/pong/ball.png" becomes "/srv/pong.vantrel/ball.png": the slash
    // after pong is only counted, and the "b" finds the count at 1. Raising it to 15 makes later
    // slashes be copied. The extra pass at the end does the same for a trailing slash.
    if (slashes == 1) {
      out += separator;
      slashes = slashes_dropped;
    }
    if (end) break;
    out += c == '\\' ? '/' : c;
  }
  if (out.size() > out_size - 1) out.resize(out_size - 1);
  return out;
}

ram_mapping sandbox_map_path(const char* path, size_t out_size) {
  ram_mapping mapping;
  const std::string_view text = path ? path : "";
  if (!path || (!text.empty() && is_separator(text[0])) || (text.size() >= 2 && text[1] == ':') ||
      has_parent_component(text)) {
    mapping.error = EACCES;
    return mapping;
  }
  mapping.inside.assign(text);
  for (char& c : mapping.inside)
    if (c == '\\') c = '/';
  std::string mapped = ram_folder() + mapping.inside;
  if (out_size == 0 || mapped.size() > out_size - 1) {
    mapping.inside.clear();
    mapping.error = ENAMETOOLONG;
    return mapping;
  }
  mapping.mapped = std::move(mapped);
  return mapping;
}

std::string ram_path(const char* path, size_t out_size) { return sandbox_map_path(path, out_size).mapped; }

std::string in_working_folder(const script_path_state* paths, const std::string& path) {
  // An empty path stays empty, so opening it fails instead of reaching the working folder itself.
  if (!paths || paths->working_folder.empty() || path.empty() || path[0] == '/') return path;
  return paths->working_folder + "/" + path;
}
