#include "ldp/mp4_path.h"

#include <cctype>
#include <cstring>
#include <string>

namespace mp4 {

bool is_mp4_path(const char* path) {
  if (!path) return false;
  const char* dot = std::strrchr(path, '.');
  if (!dot) return false;
  std::string extension;
  for (const char* p = dot + 1; *p; ++p) extension += char(std::tolower(static_cast<unsigned char>(*p)));
  return extension == "mp4" || extension == "m4v" || extension == "mkv";
}

}  // namespace mp4
