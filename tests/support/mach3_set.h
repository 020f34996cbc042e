// The mach3 ROM set our tests and benchmark run: our 8086 and sound programs
// (tests/board_roms/mach3) under the set's file names, graphics that hold one character and one
// sprite, and target data whose blocks carry their own number.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mach3_set {

// The set's size of target data.
constexpr size_t target_bytes = 971776;

// Character 1 is all colour 1 ("mach3bg0.bin"); sprite 1 is all colour 8 (its plane 0,
// "mach3fg3.bin"); every other character, sprite and plane is empty. Block k of the target data
// holds k, little-endian, in its bytes 1 and 2, and 0xA5 in the others. False when a file could
// not be written.
bool lay_out(const std::string& folder);

// Writes `bytes` as a file, making its folder; false when it cannot.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace mach3_set
