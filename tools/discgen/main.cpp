// lorvek_make_disc --out DIR [--game NAME] [--size WxH] [--file FIRST:COUNT]... [--gop N]
//                  [--b-frames N] [--rate NUM/DEN] [--no-soundtracks]
// Writes DIR/vldp/NAME/NAME.txt and its video and soundtrack files; prints the framefile's path.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/test_disc.h"

namespace {

int usage() {
  fprintf(stderr,
          "usage: lorvek_make_disc --out DIR [--game NAME] [--size WxH] [--file FIRST:COUNT]...\n"
          "                        [--gop N] [--b-frames N] [--rate NUM/DEN] [--no-soundtracks]\n");
  return 2;
}

// Accepts a whole decimal number from 0 to 1000000. Empty text and trailing characters are
// refused, and out is left untouched on failure.
bool parse_int(const std::string& text, int& out) {
  char* end = nullptr;
  long v = strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < 0 || v > 1000000) return false;
  out = int(v);
  return true;
}

// Splits at the first separator, so "640x480" gives 640 and 480, while "1x2x3" fails because "2x3"
// is not a number. When only the second half is bad, a has already been set.
bool parse_pair(const std::string& text, char separator, int& a, int& b) {
  size_t at = text.find(separator);
  return at != std::string::npos && parse_int(text.substr(0, at), a) && parse_int(text.substr(at + 1), b);
}

}  // namespace

int main(int argc, char** argv) {
  test_media::disc_recipe recipe;
  // Drops any default files, so that the list holds just what --file adds.
  recipe.files.clear();
  std::string out;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // The one option without a value, so it is handled before the check that a value follows.
    if (arg == "--no-soundtracks") {
      recipe.soundtracks = false;
      continue;
    }
    if (i + 1 >= argc) return usage();
    std::string value = argv[++i];
    test_media::disc_file file;
    // A known option with a bad value makes its condition false and falls through the chain to the
    // usage message, just like an unknown option.
    if (arg == "--out") out = value;
    else if (arg == "--game") recipe.game = value;
    else if (arg == "--size" && parse_pair(value, 'x', recipe.width, recipe.height)) continue;
    else if (arg == "--gop" && parse_int(value, recipe.gop)) continue;
    else if (arg == "--b-frames" && parse_int(value, recipe.b_frames)) continue;
    else if (arg == "--rate" && parse_pair(value, '/', recipe.rate_num, recipe.rate_den) && recipe.rate_den > 0) continue;
    else if (arg == "--file" && parse_pair(value, ':', file.first_frame, file.frame_count)) recipe.files.push_back(file);
    else return usage();
  }
  if (out.empty()) return usage();
  // Without any --file, the disc gets one file of 300 frames starting at frame 0.
  if (recipe.files.empty()) recipe.files = {{0, 300}};
  std::string error;
  auto disc = test_media::make_test_disc_at(recipe, out, error);
  if (!disc) {
    fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  printf("%s\n", disc->framefile.c_str());
  return 0;
}
