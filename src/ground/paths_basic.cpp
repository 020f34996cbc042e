/*
 * Cuts, completes and checks paths as plain text, and asks the system only for the working folder,
 * for new folders and for the kind of thing a path names. The two local helpers treat both slashes
 * alike, so the cutting, absolute-path and folder-creating functions agree on what a separator is.
 */
#include "ground/paths_basic.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

#include "ground/log.h"

namespace {
bool is_separator(char c) { return c == '/' || c == '\\'; }
size_t last_separator(const std::string& path) { return path.find_last_of("/\\"); }
}  // namespace

std::string path_dirname(const std::string& path) {
  size_t at = last_separator(path);
  return at == std::string::npos ? std::string(".") : path.substr(0, at);
}

std::string path_basename(const std::string& path) {
  size_t at = last_separator(path);
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::string make_absolute_path(const std::string& path) {
  if (!path.empty() && is_separator(path[0])) return path;
  if (path.size() >= 2 && path[1] == ':') return path;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

void mkdir_recursive(const std::string& path) {
  // Each prefix that ends just before a separator, and finally the whole path, gets its own mkdir,
  // parents first: "a/b" makes "a" at k = 1 and "a/b" at k = 3. Starting at 1 keeps a leading
  // separator from producing an empty prefix.
  for (size_t k = 1; k <= path.size(); ++k) {
    if (k < path.size() && !is_separator(path[k])) continue;
    if (k == 2 && path[1] == ':') continue;  // a drive, not a folder
    mkdir(path.substr(0, k).c_str(), 0755);
  }
}

bool lr_is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool path_is_regular_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string lower_moved(std::string text) {
  // Without the cast, a byte above 127 could reach tolower as a negative number, which is
  // undefined behaviour.
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool change_dir(const char* path) {
  LOGW("ignoring request to change directory to %s", path ? path : "(null)");
  return false;
}

bool path_text_is_valid(const char* text, int max_len) {
  if (max_len <= 0) return true;
  for (int i = 0; i < max_len && text[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && !std::strchr(" -./:\\_", c)) return false;
  }
  return true;
}
