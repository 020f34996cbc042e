// A script state with the engine's libraries, a RAM folder and a working folder of its own in a
// scratch folder: "ram" is the RAM folder, "outside" the state's working folder (where relative
// reads start), "elsewhere" a folder beside them that scripts must never change.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ground/home_paths.h"
#include "lua_test_state.h"
#include "script/lua/script_paths.h"
#include "support/paths.h"

namespace script_test {

class sandbox_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root = test_paths::scratch_dir("script_sandbox");
    ram = root + "/ram";
    outside = root + "/outside";
    elsewhere = root + "/elsewhere";
    for (const std::string& folder : {ram, outside, elsewhere}) std::filesystem::create_directories(folder);
    home_paths::reset();
    home_paths::set_ram_dir(ram);
    paths.working_folder = outside;
    bind_script_paths(s.L, &paths);
    ASSERT_TRUE(s.opened);
  }
  void TearDown() override { home_paths::reset(); }

  static void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static bool exists(const std::string& path) {
    return std::filesystem::exists(std::filesystem::symlink_status(path));
  }
  // Runs the code; the values it returns joined by "|" ("error: ..." when it raised one).
  std::string results(const std::string& code) {
    return s.run("local function join(...) local t = {} for i = 1, select('#', ...) do "
                 "t[i] = tostring((select(i, ...))) end return table.concat(t, '|') end "
                 "return join((function() " +
                 code + " end)())");
  }

  lua_state s;
  script_path_state paths;
  std::string root, ram, outside, elsewhere;
};

}  // namespace script_test
