// Writes the C++ source that embeds the generated files in the core as lr_asset_table.
#pragma once
#include <string>
#include <vector>

namespace assetgen {

struct embedded_file {
  std::string name;  // table name, "pics/..." or "sound/..."
  std::string path;  // absolute path of the file on disk
  unsigned long long size;
};

// The bytes are pulled in by the assembler (.incbin), so the source stays small and compiles fast.
bool write_embed_source(const std::string& source_path, const std::vector<embedded_file>& files);

}  // namespace assetgen
