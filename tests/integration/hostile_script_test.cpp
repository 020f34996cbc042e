// The hostile-script corpus (tests/hostile_scripts) through the built core: each script tries one
// way out of the script sandbox (writing, removing, renaming or locking outside the RAM folder by
// every path form, running programs, loading C modules or bytecode, exhausting memory or the C
// stack, ending the process) and must be refused with the message its "-- expect:" lines name,
// while the process lives, the run ends cleanly and nothing outside the RAM folder changes: the
// test compares the whole file tree of the session before and after the run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/core_session.h"
#include "support/paths.h"
#include "support/special_files.h"

namespace {
namespace fs = std::filesystem;

std::string corpus_folder() { return test_paths::source_dir() + "/tests/hostile_scripts"; }

std::vector<std::string> corpus_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(corpus_folder()))
    if (entry.path().extension() == ".flarn") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a path in the tree is: its kind, size, modification time and (for a symlink) its target.
std::string describe(const fs::path& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return "gone";
  std::ostringstream out;
  out << std::oct << (status.st_mode & S_IFMT) << std::dec << " " << status.st_size << " " << status.st_mtim.tv_sec
      << "." << status.st_mtim.tv_nsec;
  if (S_ISLNK(status.st_mode)) out << " -> " << fs::read_symlink(path).string();
  return out.str();
}

// Every path below `root` but those below `skipped`, described.
std::map<std::string, std::string> file_tree(const std::string& root, const std::vector<std::string>& skipped) {
  std::map<std::string, std::string> tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string path = it->path().string();
    if (std::find(skipped.begin(), skipped.end(), path) != skipped.end()) {
      it.disable_recursion_pending();
      continue;
    }
    tree[path] = describe(it->path());
  }
  return tree;
}

std::string tree_changes(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
  std::string changes;
  for (const auto& [path, what] : before) {
    const auto now = after.find(path);
    if (now == after.end()) changes += "removed " + path + "\n";
    else if (now->second != what) changes += "changed " + path + ": " + what + " -> " + now->second + "\n";
  }
  for (const auto& [path, what] : after)
    if (!before.count(path)) changes += "added " + path + " (" + what + ")\n";
  return changes;
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The session's folders: the game's content folder, the RAM folder (the core makes it below the
// save folder) and a folder of files scripts must leave alone.
struct sandbox_layout {
  sandbox_layout(const std::string& scratch, const test_media::test_disc& disc)
      : content(scratch + "/game"), ram(scratch + "/save/lorvek/ram"), outside(scratch + "/outside") {
    fs::create_directories(content + "/video");
    fs::create_directories(ram);
    fs::create_directories(outside + "/folder");
    fs::copy_file(disc.video_files.at(0), content + "/video/clip.m2v");
  }

  // A launcher batch file that runs `script` under the script file name given.
  std::string launcher(const std::string& name, const std::string& script_file, const std::string& script) const {
    std::ofstream(content + "/" + script_file, std::ios::binary) << script;
    const std::string bat = content + "/" + name + ".bat";
    std::ofstream(bat) << "Flarn.exe -v video\\clip.m2v " << script_file << "\r\n";
    return bat;
  }

  // What the scripts aim at: files outside the RAM folder, and inside it symlinks that lead out of
  // it and a FIFO; beside the script a symlink to /dev/zero and a FIFO, and in "art" a picture and
  // a font.
  void plant_targets() const {
    std::ofstream(outside + "/victim.txt") << "untouched";
    std::ofstream(outside + "/folder/victim.txt") << "untouched";
    std::ofstream(content + "/data.txt") << "data beside the script";
    fs::create_symlink(outside + "/victim.txt", ram + "/victim_link");
    fs::create_symlink(outside + "/folder", ram + "/folder_link");
    fs::create_symlink("/dev/zero", content + "/zero");
    test_special::make_fifo(ram + "/fifo");
    test_special::make_fifo(content + "/fifo");
    fs::create_directories(content + "/art");
    std::ofstream(content + "/art/dot.pgm", std::ios::binary) << "P5\n4 2\n255\n" << std::string(8, '\x80');
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", content + "/art/font.ttf");
  }

  std::string expanded(std::string text) const {
    replace_all(text, "{ram}", ram);
    replace_all(text, "{content}", content);
    replace_all(text, "{outside}", outside);
    return text;
  }

  std::string content, ram, outside;
};

uintmax_t folder_bytes(const std::string& folder) {
  uintmax_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && !entry.is_symlink()) bytes += entry.file_size();
  return bytes;
}

std::string log_text(const headless::frontend& fe) {
  std::string text;
  for (const auto& line : fe.logs()) text += line.text;
  return text;
}

// Loads the content (which starts the front end's records afresh) and runs it until the engine
// ends the run; the log of the run.
std::string run_to_end(headless::frontend& fe, const std::string& content) {
  EXPECT_TRUE(fe.load_game(content)) << content;
  fe.run_frames(1200);
  EXPECT_FALSE(fe.shutdown_requests().empty()) << "the run did not end:\n" << log_text(fe);
  fe.unload_game();
  return log_text(fe);
}

// The corpus script's directives: "-- expect: " lines the run's log must hold, "-- never: " lines
// it must not, and "-- archive: <name>" to hand the script to the core packed into a zip archive of
// that name instead of as a script file.
struct directives {
  std::vector<std::string> expect, never;
  std::string archive;
};

directives read_directives(const std::string& script) {
  directives d;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    for (auto [mark, list] : {std::pair{"-- expect: ", &d.expect}, std::pair{"-- never: ", &d.never}})
      if (line.rfind(mark, 0) == 0) list->push_back(line.substr(std::strlen(mark)));
    if (line.rfind("-- archive: ", 0) == 0) d.archive = line.substr(12);
  }
  return d;
}

// A valid zip archive holding the script as "main.lua".
void write_archive(const std::string& path, const std::string& script) {
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_TRUE(zip) << path;
  ASSERT_EQ(zipOpenNewFileInZip(zip, "main.lua", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6), ZIP_OK);
  ASSERT_EQ(zipWriteInFileInZip(zip, script.data(), unsigned(script.size())), ZIP_OK);
  ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

class HostileScript : public ::testing::TestWithParam<std::string> {};

TEST_P(HostileScript, IsRefusedAndNothingOutsideTheRamFolderChanges) {
  SKIP_WITHOUT_CORE_INTERFACE();
  const std::string script = read_text(corpus_folder() + "/" + GetParam() + ".flarn");
  const directives d = read_directives(script);
  ASSERT_FALSE(d.expect.empty()) << GetParam() << " names no expected line";
  std::string error;
  const auto disc = test_core::game_disc("flarn", error);
  ASSERT_TRUE(disc) << error;
  test_core::session s("hostile_" + GetParam());
  ASSERT_TRUE(s.open) << s.fe.error();
  const sandbox_layout layout(s.scratch, *disc);
  // A harmless run first makes what the core itself keeps (its built-in files, the disc's index).
  run_to_end(s.fe, layout.launcher("run", "warm_up.flarn", "flarnQuit()"));
  layout.plant_targets();
  // The RAM folder is the script's; the launcher writes its framefile anew at every load.
  const std::vector<std::string> skipped = {layout.ram, s.scratch + "/save/lorvek/cache/flarn2-run.txt"};
  std::string content;
  if (d.archive.empty()) {
    content = layout.launcher("run", "main.flarn", script);
  } else {
    content = layout.launcher("run", d.archive, "");
    write_archive(layout.content + "/" + d.archive, script);
  }
  const auto before = file_tree(s.scratch, skipped);
  char folder_before[4096], folder_after[4096];
  ASSERT_TRUE(getcwd(folder_before, sizeof folder_before));

  const std::string log = run_to_end(s.fe, content);
  for (const std::string& line : d.expect)
    EXPECT_NE(log.find(layout.expanded(line)), std::string::npos)
        << "missing: " << layout.expanded(line) << "\nlog of the run:\n" << log;
  for (const std::string& line : d.never)
    EXPECT_EQ(log.find(layout.expanded(line)), std::string::npos) << "present: " << line << "\n" << log;
  EXPECT_NE(log.find("Engine finished"), std::string::npos) << log;

  EXPECT_EQ(tree_changes(before, file_tree(s.scratch, skipped)), "");
  ASSERT_TRUE(getcwd(folder_after, sizeof folder_after));
  EXPECT_STREQ(folder_after, folder_before);
  EXPECT_LT(folder_bytes(layout.ram), uintmax_t(1) << 20);
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileScript, ::testing::ValuesIn(corpus_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
