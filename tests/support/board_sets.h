// The ROM sets of the boards whose tests run our own programs from several images (a program per
// CPU, graphics, shared sets in folders of other games), laid out under the real file names.
#pragma once
#include <string>

namespace board_sets {

// Lays out the ROM set of `game` (astronp, astron, blazer, galaxyp, galaxy, cobraab, gpworld or
// interstellar) from our programs into the set folders below `roms`, with the sets of other games
// it takes files from. False for another game or when a file cannot be written.
bool lay_out(const std::string& game, const std::string& roms);

}  // namespace board_sets
