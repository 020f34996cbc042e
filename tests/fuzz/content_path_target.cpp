// The content path a front end hands to the core, and the files it finds beside it, as far as the
// engine's argument vector (no engine starts). Byte 0 says which files are laid out around the
// path; the path's text follows up to a NUL, and the rest is the text of every file laid out.
//
// The path is taken inside a scratch folder of its own: its ".." parts are renamed so that it
// cannot climb out (the file system is only read there), and an absolute path is placed below it.
//
// Byte 0: bit 0 the content file itself, bit 1 "framefile/<game>.txt" beside its folder, bit 2
// "vldp/<game>/<game>.txt" in it, bit 3 "vldp/<game>/<game>.txt" beside it, bit 4 "roms" folders,
// bit 5 a launcher "<game>.bat" in a subfolder of each, bit 6 ".commands" files beside it, bit 7 a
// front end's system folder with ".commands" files.
#include <cstdio>
#include <filesystem>
#include <string>

#include "frontend/arg_vector.h"
#include "frontend/content_plan.h"
#include "fuzz/fuzz_support.h"
#include "ground/paths_basic.h"

namespace fuzz {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The path with each ".." part renamed "__", below `root`.
std::string confined(const std::string& root, std::string path) {
  for (size_t start = 0; start <= path.size();) {
    size_t end = start;
    while (end < path.size() && !is_separator(path[end])) ++end;
    if (path.compare(start, end - start, "..") == 0) path.replace(start, 2, "__");
    start = end + 1;
  }
  return root + "/" + path;
}

// Writes the file, creating its folders; a name the file system refuses is passed over.
void put_file(const std::string& path, const std::string& text) {
  mkdir_recursive(path_dirname(path));
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
}

void lay_out(uint8_t layout, const content_names& names, const std::string& system, const std::string& text) {
  const std::string folder = path_dirname(names.path), parent = path_dirname(folder);
  const std::string& game = names.game;
  if (layout & 1) put_file(names.path, text);
  if (layout & 2) put_file(parent + "/framefile/" + game + ".txt", text);
  if (layout & 4) put_file(folder + "/vldp/" + game + "/" + game + ".txt", text);
  if (layout & 8) put_file(parent + "/vldp/" + game + "/" + game + ".txt", text);
  if (layout & 16) {
    mkdir_recursive(folder + "/roms");
    mkdir_recursive(parent + "/roms");
  }
  if (layout & 32) {
    put_file(folder + "/launch/" + game + ".bat", text);
    put_file(parent + "/launch/" + game + ".bat", text);
  }
  if (layout & 64) {
    put_file(folder + "/" + game + ".commands", text);
    put_file(parent + "/" + game + ".commands", text);
  }
  if (layout & 128) {
    put_file(system + "/lorvek/" + game + ".commands", text);
    put_file(system + "/lorvek/" + names.display + ".commands", text);
  }
}

void build_args(const content_names& names, const content_plan& plan, const std::string& work,
                const std::string& system) {
  lr_args_reset();
  lr_args().push_back("lorvek");
  if (plan.launch) {
    batch_launch launch = *plan.launch;
    std::string error;
    std::filesystem::create_directories(work + "/cache");
    if (!launch.scripted || launch.make_script_framefile(names.display, work + "/cache", launch.args, error))
      for (std::string& word : filter_launcher_words(launch.args)) lr_args().push_back(std::move(word));
  } else {
    build_game_args(names, plan, work + "/home", system);
  }
  lr_argv_build();
  lr_args_reset();
}

}  // namespace

int content_path(const uint8_t* data, size_t size) {
  reader in(data, size);
  const uint8_t layout = in.byte();
  const std::string rest(reinterpret_cast<const char*>(in.rest()), in.left());
  const size_t end = rest.find('\0');
  const std::string given = rest.substr(0, end);
  const std::string text = end == std::string::npos ? std::string() : rest.substr(end + 1);

  // Two levels deep, so that the folder above the content's folder is still the scratch's own.
  const std::string work = scratch() + "/content", root = work + "/games/set";
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);
  mkdir_recursive(root);
  const std::string system = work + "/system";

  const std::string path = confined(root, given);
  content_names names = name_content(path.c_str());
  lay_out(layout, names, system, text);
  content_plan plan;
  if (!plan_content(names, plan)) build_args(names, plan, work, layout & 128 ? system : std::string());
  drop_log_lines();
  return 0;
}

}  // namespace fuzz
