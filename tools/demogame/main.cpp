// lorvek_make_demo_game --out DIR [--system DIR]
// Writes the demo script game below --out (see tests/support/demo_game.h) and, with --system, the
// launcher's options into that front-end system folder; prints the path of the game's launcher
// batch file, the content to load.
#include <cstdio>
#include <string>

#include "support/demo_game.h"

namespace {

bool parse(int argc, char** argv, std::string& out, std::string& system) {
  if (argc % 2 == 0) return false;
  for (int i = 1; i < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--out")
      out = argv[i + 1];
    else if (arg == "--system")
      system = argv[i + 1];
    else
      return false;
  }
  return !out.empty();
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, system, error;
  if (!parse(argc, argv, out, system)) {
    std::fprintf(stderr, "usage: lorvek_make_demo_game --out DIR [--system DIR]\n");
    return 2;
  }
  const auto game = demo_game::write_demo_game(LORVEK_SOURCE_DIR, out, error);
  if (!game || (!system.empty() && !demo_game::write_commands(system, error))) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", game->bat.c_str());
  return 0;
}
