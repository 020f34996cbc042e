/*
 * Keeps the folder set in one static object and turns names into paths by joining them to one of
 * its folders. Start-up code fills the set through the setters, and later calls read it back or
 * build paths from it. ROM, RAM and located names first pass a check on their ".." parts, then
 * existence tests pick among the home, data and content folders. Setting the RAM folder before the
 * home folder keeps home + "/ram" from being created.
 */
#include "ground/home_paths.h"

#include "ground/log.h"
#include "ground/paths_basic.h"
#include "ground/wrk_file.h"

namespace home_paths {
namespace {

struct folder_set {
  bool flag = false;
  std::string data = ".";
  std::string home = ".";
  std::string rom;
  std::string ram;
  std::string content;
};

// Reached through a function so the set exists before any other static initialiser can ask.
folder_set& folders() {
  static folder_set instance;
  return instance;
}

// The joins add their own "/", so one left at the end would double it.
void strip_trailing_slashes(std::string& folder) {
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
}

// Creates one folder level; an existing folder, a missing parent or any other failure is ignored
// here and shows up later when a file in it is opened.
bool create_folder(const std::string& folder) { return wrk_mkdir(folder.c_str()); }

// True when walking the name's parts never climbs above where it starts ("a/../b" stays inside,
// "../b" and "a/../../b" do not). Both separators count, since names may come from DOS-style text.
bool stays_inside(const std::string& name) {
  // Counts how many folders deep the walk is. "a/../../b" goes 1, 0, -1 and is refused at the
  // third part, while empty parts and "." leave the count alone.
  int depth = 0;
  size_t start = 0;
  // The bound includes the size itself, so an empty name or one ending in a separator yields one
  // last empty part before start passes the end.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return true;
}

// True means refused and already logged, so callers return at once.
bool refuse_escape(const std::string& name) {
  if (stays_inside(name)) return false;
  LOGE("Refused file name %s: its \"..\" would leave the folder it belongs in", name.c_str());
  return true;
}

bool exists(const std::string& path) { return wrk_file_exists(path.c_str()); }

}  // namespace

void reset() { folders() = folder_set{}; }

void set_flag(bool flag) { folders().flag = flag; }
void set_data_dir(std::string folder) { folders().data = std::move(folder); }
void set_content_dir(std::string folder) { folders().content = std::move(folder); }

void set_home_dir(std::string folder) {
  folders().home = std::move(folder);
  // Home comes first because each call creates a single level and "/ram" needs its parent.
  create_folder(folders().home);
  if (folders().ram.empty()) create_folder(folders().home + "/ram");
}

bool set_rom_dir(std::string folder) {
  strip_trailing_slashes(folder);
  folders().rom = std::move(folder);
  return lr_is_directory(folders().rom);
}

bool set_ram_dir(std::string folder) {
  strip_trailing_slashes(folder);
  folders().ram = std::move(folder);
  return create_folder(folders().ram);
}

std::string data_dir() { return folders().data; }
std::string home_dir() { return folders().home; }
std::string rom_dir() { return folders().rom; }
std::string ram_dir() { return folders().ram; }
std::string content_dir() { return folders().content; }

std::string ram_file(std::string name) {
  if (refuse_escape(name)) return {};
  if (!folders().ram.empty()) return folders().ram + "/" + name;
  return folders().home + "/ram/" + name;
}

std::string rom_file(std::string name) {
  if (refuse_escape(name)) return {};
  // The ROM folder is already joined here, and resolve leaves a path unprefixed while that folder
  // is set.
  if (!folders().rom.empty()) return resolve(folders().rom + "/" + name, false);
  return resolve("roms/" + name, true);
}

std::string resolve(std::string path, bool fallback) {
  // With a ROM folder the path is used as given, otherwise it goes under home. The data-folder
  // path is returned without testing that it exists.
  std::string full = folders().rom.empty() ? folders().home + "/" + path : path;
  if (fallback && !exists(full)) full = folders().data + "/" + path;
  return full;
}

std::string locate_file(std::string name, bool fallback) {
  if (refuse_escape(name)) return {};
  std::string path = folders().home + "/" + name;
  if (!fallback) return path;
  if (!exists(path)) path = folders().data + "/" + name;
  if (!folders().content.empty() && !exists(path)) {
    std::string candidate = folders().content + "/" + name;
    if (exists(candidate)) path = std::move(candidate);
  }
  return path;
}

std::string framefile_path(std::string path) {
  if (exists(path)) return path;
  return locate_file("framefile/" + path, true);
}

void create_dirs_for(std::string path) {
  if (refuse_escape(path)) return;
  const size_t last = path.rfind('/');
  if (last == std::string::npos) return;
  const bool under_home = folders().flag && folders().ram.empty();
  // Visits each "/" up to the last one, parents before children: "ram/a/b.bin" gives "ram", then
  // "ram/a". The part after the last "/" is taken as the file name and gets no folder.
  for (size_t i = path.find('/'); i != std::string::npos && i <= last; i = path.find('/', i + 1)) {
    const std::string name = path.substr(0, i);
    if (exists(name)) continue;
    create_folder(under_home ? folders().home + "/" + name : name);
  }
}

bool make_dir(std::string folder) { return create_folder(folder); }

}  // namespace home_paths
