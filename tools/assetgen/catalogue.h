// Every built-in file in table order, each with the routine that writes it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "pictures.h"

namespace assetgen {

struct catalogue_entry {
  std::string name;                                // "pics/..." or "sound/..."
  std::function<bool(const std::string&)> write;   // writes the file at the given path
};

std::vector<catalogue_entry> catalogue(const font_files& fonts);

}  // namespace assetgen
