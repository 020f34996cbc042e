// lorvek_make_demo_game --out DIR
// Writes the demo script game below DIR (see tests/support/demo_game.h) and prints the path of its
// launcher batch file, the content to load.
#include <cstdio>
#include <string>

#include "support/demo_game.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--out") {
    std::fprintf(stderr, "usage: lorvek_make_demo_game --out DIR\n");
    return 2;
  }
  std::string error;
  const auto game = demo_game::write_demo_game(LORVEK_SOURCE_DIR, argv[2], error);
  if (!game) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", game->bat.c_str());
  return 0;
}
