/*
 * Inflates a battery RAM image found in a folder tree whole into memory, and deflates one from
 * memory to a path.
 */
#include "support/battery_files.h"

#include <zlib.h>

#include <filesystem>

namespace test_core {

std::optional<std::vector<uint8_t>> saved_battery_file(const std::string& folder, const std::string& name) {
  namespace fs = std::filesystem;
  // Subfolders come in no fixed order; a missing folder throws.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename() != name + ".gz") continue;
    gzFile file = gzopen(entry.path().c_str(), "rb");
    if (!file) return std::nullopt;
    std::vector<uint8_t> image;
    uint8_t chunk[4096];
    int got = 0;
    while ((got = gzread(file, chunk, sizeof chunk)) > 0) image.insert(image.end(), chunk, chunk + got);
    gzclose(file);
    // gzread gives 0 at the end but -1 on error, so a partly read image is dropped.
    if (got < 0) return std::nullopt;
    return image;
  }
  return std::nullopt;
}

bool write_battery_file(const std::string& path, const std::vector<uint8_t>& image) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  gzFile file = gzopen(path.c_str(), "wb9");
  if (!file) return false;
  const bool written = image.empty() || gzwrite(file, image.data(), unsigned(image.size())) == int(image.size());
  // gzclose writes out what is still buffered, so its result counts; called first, it also runs
  // after a short write.
  return gzclose(file) == Z_OK && written;
}

}  // namespace test_core
