/*
 * Turns a game's name into a list of parts, each an image with the folder and files it is cut
 * into, and passes the parts one by one to board_roms::lay_out. Games with the same banks or
 * graphics reuse the constant parts, so one game's set can spread over several folders: blazer
 * writes to "blazer", "galaxy" and "astron". The order of the files in a part decides which bytes
 * of the image each one gets, so it must match the layout the image was assembled with.
 */
#include "support/board_sets.h"

#include <vector>

#include "support/board_roms.h"

namespace board_sets {
namespace {

using board_roms::rom_file;
using files = std::vector<rom_file>;

// One image of a board's programs cut into files of one set folder.
struct part {
  // The image's name without ".bin". Its board folder is not kept here but comes from board_of, so
  // the parts of one game are all read from the same board folder.
  const char* image;
  const char* folder;
  files cut;
};

// The astron boards' banks and graphics, which every set of the family reads from the "astron"
// set; the galaxy sets' own banks and sprites (the sprites left to the filler).
const part astron_banks = {"banks", "astron", {{"5284", 16384}, {"5285", 16384}}};
// The offsets follow from the sizes before them: "5281" starts at 2048, "5279" at 4096,
// "pr-5278.bin" at 4608 and "5286" at 5184. Resizing or moving an entry shifts all that follow it.
const part astron_graphics = {"graphics",
                              "astron",
                              {{"5280", 2048},
                               {"5281", 2048},
                               {"5279", 512},
                               {"pr-5278.bin", 256},
                               {"pr-5277.bin", 256},
                               {"pr-5276.bin", 32},
                               {"pr-5275.bin", 32},
                               {"5286", 16384},
                               {"5338", 16384}}};
// The order is not numeric: "gr5611.bin" is fourth and takes the bytes from 49152, ahead of
// "gr5595.bin" at 65536.
const part galaxy_banks = {"banks",
                           "galaxy",
                           {{"gr5592.bin", 16384},
                            {"gr5593.bin", 16384},
                            {"gr5594.bin", 16384},
                            {"gr5611.bin", 16384},
                            {"gr5595.bin", 16384},
                            {"gr5612.bin", 16384}}};

// A program in the two 16 KiB program ROMs of an astron set.
part astron_program(const char* image, const char* folder, const char* low, const char* high) {
  // `low` receives the image's first 16384 bytes and `high` the next 16384.
  return {image, folder, {{low, 16384}, {high, 16384}}};
}

std::vector<part> parts_of(const std::string& game) {
  if (game == "astronp")
    return {astron_program("ldv1000", "astronp", "abp-ic03.bin", "abp-ic10.bin"), astron_banks, astron_graphics};
  if (game == "astron") return {astron_program("usart", "astron", "5473c", "5474a"), astron_banks, astron_graphics};
  if (game == "blazer")
    return {astron_program("ldv1000", "blazer", "epr-5590.bin", "epr-5591.bin"), galaxy_banks, astron_graphics};
  if (game == "galaxyp")
    return {astron_program("ldv1000", "galaxyp", "epr-5613.bin", "epr-5614.bin"), galaxy_banks, astron_graphics};
  if (game == "galaxy")
    return {astron_program("usart", "galaxy", "gr5633.bin", "gr5634.bin"), galaxy_banks, astron_graphics};
  // The sizes are uneven here, so the offsets are too: "ic-2.bin" starts at 16384, "ic-11.bin" at
  // 24576 and "ic-7.bin" at 28672.
  if (game == "cobraab")
    return {{"usart",
             "cobraab",
             {{"ic-1.bin", 16384},
              {"ic-2.bin", 8192},
              {"ic-11.bin", 2048},
              {"ic-12.bin", 2048},
              {"ic-7.bin", 8192},
              {"ic-8.bin", 8192},
              {"ic-13.bin", 512}}},
            astron_graphics};
  if (game == "gpworld") {
    files sprites;
    for (const char* name : {"gpw_6149.bin", "gpw_6150.bin", "gpw_6151.bin", "gpw_6152.bin", "gpw_6153.bin",
                             "gpw_6154.bin", "gpw_6155.bin", "gpw_6156.bin", "gpw_6157.bin", "gpw_6158.bin"})
      sprites.push_back({name, 16384});
    // The small files come first and add up to 4640 bytes, so the first sprite file starts at 4640
    // in the image and each later one 16384 further on.
    files graphics = {{"gpw_6148.bin", 4096}, {"gpw_6146.bin", 32}, {"gpw_6147.bin", 256}, {"gpw_5501.bin", 256}};
    graphics.insert(graphics.end(), sprites.begin(), sprites.end());
    return {{"steer", "gpworld", {{"gpw_6162a.bin", 16384}, {"gpw_6163.bin", 16384}, {"gpw_6164.bin", 16384}}},
            {"graphics", "gpworld", graphics}};
  }
  // Four images share one folder; their file names differ, so no part overwrites another's files.
  if (game == "interstellar")
    return {{"main",
             "interstellar",
             {{"rom2.top", 8192}, {"rom3.top", 8192}, {"rom4.top", 8192}, {"rom5.top", 8192}, {"rom6.top", 8192}}},
            {"sound", "interstellar", {{"rom1.top", 8192}}},
            {"ldp", "interstellar", {{"rom11.bot", 8192}}},
            {"graphics",
             "interstellar",
             {{"rom7.bot", 8192},
              {"rom8.bot", 8192},
              {"rom9.bot", 8192},
              {"red6b.bot", 256},
              {"green6c.bot", 256},
              {"blue6d.bot", 256}}}};
  // The empty list marks an unknown game; lay_out turns it into false before it writes anything.
  return {};
}

// The board folder of each game's programs.
std::string board_of(const std::string& game) {
  // The galaxy, blazer and cobraab programs also lie in the "astron" board folder.
  if (game == "gpworld" || game == "interstellar") return game;
  return "astron";
}

}  // namespace

bool lay_out(const std::string& game, const std::string& roms) {
  const std::vector<part> parts = parts_of(game);
  if (parts.empty()) return false;
  // The first part that fails ends the work, and the files of the parts before it stay in their
  // folders.
  for (const part& p : parts)
    if (!board_roms::lay_out(board_roms::image_path(board_of(game), p.image), p.cut, roms + "/" + p.folder))
      return false;
  return true;
}

}  // namespace board_sets
