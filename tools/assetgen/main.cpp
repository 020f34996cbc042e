// assetgen: draws and synthesises the core's built-in pictures and sounds into a folder, then
// writes the C++ source that embeds them as lr_asset_table.
//   assetgen <output folder> <font folder> <generated source>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "catalogue.h"
#include "embed_source.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <output folder> <font folder> <generated source>\n", argv[0]);
    return 2;
  }
  // Made absolute because the paths built from it are handed to the embed step, which expects
  // absolute paths.
  const fs::path out_dir = fs::absolute(argv[1]);
  const fs::path font_dir = argv[2];
  const std::string source_path = argv[3];
  const assetgen::font_files fonts{(font_dir / "DejaVuSansMono.ttf").string(),
                                   (font_dir / "DejaVuSansMono-Bold.ttf").string(),
                                   (font_dir / "DejaVuSans-Bold.ttf").string()};
  std::error_code ec;
  for (const char* sub : {"pics", "sound"}) {
    // An existing folder is not an error here, so the tool can run again over its earlier output.
    fs::create_directories(out_dir / sub, ec);
    if (ec) {
      std::fprintf(stderr, "assetgen: cannot create %s: %s\n", (out_dir / sub).c_str(), ec.message().c_str());
      return 1;
    }
  }
  // The picture writers open fonts, so this must come before the first entry runs. Each writer
  // closes its own fonts before returning, which lets TTF_Quit follow the loop.
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "assetgen: cannot start the font renderer\n");
    return 1;
  }
  std::vector<assetgen::embedded_file> files;
  bool ok = true;
  for (const assetgen::catalogue_entry& entry : assetgen::catalogue(fonts)) {
    const fs::path path = out_dir / entry.name;
    if (!entry.write(path.string())) {
      // The loop carries on after a failure so that one run reports each file that cannot be
      // written.
      ok = false;
      continue;
    }
    files.push_back({entry.name, path.string(), static_cast<unsigned long long>(fs::file_size(path, ec))});
    // A failed size query leaves a meaningless size in the list, but clearing ok keeps that list
    // from being embedded.
    if (ec) ok = false;
  }
  TTF_Quit();
  if (!ok || !assetgen::write_embed_source(source_path, files)) return 1;
  return 0;
}
