#include "ldp/mp4_path.h"

#include <cctype>
#include <cstring>
#include <string>

namespace mp4 {
namespace {

// The text after the last '.' of the whole path, lower-cased; empty without one.
std::string lower_extension(const char* path) {
  const char* dot = path ? std::strrchr(path, '.') : nullptr;
  std::string extension;
  if (!dot) return extension;
  for (const char* p = dot + 1; *p; ++p) extension += char(std::tolower(static_cast<unsigned char>(*p)));
  return extension;
}

}  // namespace

bool is_mp4_path(const char* path) { return demuxer_for(path) != nullptr; }

const char* demuxer_for(const char* path) {
  const std::string extension = lower_extension(path);
  if (extension == "mp4" || extension == "m4v") return "mp4";
  if (extension == "mkv") return "matroska";
  return nullptr;
}

}  // namespace mp4
