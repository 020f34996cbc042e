// Launcher batch files and command files: the input is read as a ".bat" file (turned into a
// scripted framefile when it names the scripted engine) and as a ".commands" file.
#include <filesystem>

#include "frontend/arg_vector.h"
#include "frontend/launcher.h"
#include "fuzz/fuzz_support.h"

namespace fuzz {

int launcher(const uint8_t* data, size_t size) {
  const std::string bat = write_file("games/game.bat", data, size);
  batch_launch launch;
  if (read_batch_launcher(bat, launch) && launch.scripted) {
    std::vector<std::string> args;
    std::string error;
    std::filesystem::create_directories(scratch() + "/cache");
    launch.make_script_framefile("game", scratch() + "/cache", args, error);
  }
  const std::string commands = write_file("games/game.commands", data, size);
  lr_args_reset();
  apply_commands_file(commands);
  lr_argv_build();
  lr_args_reset();
  drop_log_lines();
  return 0;
}

}  // namespace fuzz
