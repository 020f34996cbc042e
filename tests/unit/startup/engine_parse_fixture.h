// Runs the engine's command-line parse the way the main routine does and collects what it reported:
// the result, the texts given to printerror and to printline. Each parse runs inside its own
// scratch folder (the default home folder "." resolves there) and the objects it made are deleted
// afterwards, as the main routine's common tail would.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ldp/ldp.h"
#include "machine/cpu.h"
#include "machine/game.h"
#include "startup/cmdline.h"
#include "ground/log.h"
#include "startup/module_reset.h"
#include "support/log_capture.h"
#include "support/paths.h"

namespace engine_test {

struct parse_report {
  bool result = false;
  std::vector<std::string> errors;  // printerror texts, in order
  std::vector<std::string> notes;   // printline texts, in order
};

inline void delete_run_objects() {
  delete active_game;
  active_game = nullptr;
  delete active_player;
  active_player = nullptr;
  // The CPUs the driver added belong to the scheduler; a parse that is the process's last would
  // otherwise leave them behind.
  cpu_free_list();
}

class ParseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_reset_for_load();
    root = test_paths::scratch_dir("engine_parse");
    previous = std::filesystem::current_path();
    std::filesystem::current_path(root);
  }
  // Options reach other modules' settings (the picture's luma, the bezels, ...): they go back as
  // the next load would put them, so no later test runs with them.
  void TearDown() override {
    delete_run_objects();
    module_reset::reset_engine_modules();
    std::filesystem::current_path(previous);
    log_reset_for_load();
  }

  // Parses "lorvek" followed by the words; the objects of an earlier parse are deleted first.
  parse_report parse(const std::vector<std::string>& words) {
    delete_run_objects();
    log.clear();
    storage = {"lorvek"};
    storage.insert(storage.end(), words.begin(), words.end());
    pointers.clear();
    for (std::string& w : storage) pointers.push_back(w.data());
    pointers.push_back(nullptr);
    parse_report report;
    report.result = cmdline_parse(int(storage.size()), pointers.data());
    for (const auto& line : log.lines()) {
      const std::string function = test_log::log_capture::function(line);
      if (function == "printerror") report.errors.push_back(test_log::log_capture::message(line));
      if (function == "printline") report.notes.push_back(test_log::log_capture::message(line));
    }
    return report;
  }

  // A game and player with a home folder in the scratch folder, then the options.
  parse_report parse_options(const std::string& game, const std::string& player,
                             const std::vector<std::string>& options) {
    std::vector<std::string> words{game, player, "-homedir", root + "/home"};
    words.insert(words.end(), options.begin(), options.end());
    return parse(words);
  }

  test_log::log_capture log;
  std::string root;
  std::filesystem::path previous;
  std::vector<std::string> storage;
  std::vector<char*> pointers;
};

}  // namespace engine_test
