/*
 * Checks that lay_out cuts one image file into a set's ROM files by their listed sizes, and that
 * it refuses an image that is missing or too big.
 */
#include "support/board_roms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/paths.h"

namespace {

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BoardRoms, AnImageIsCutIntoTheSetsFilesInOrderAndFilledWithFF) {
  std::string dir = test_paths::scratch_dir("board_roms");
  std::ofstream(dir + "/image.bin", std::ios::binary) << "ABCDE";
  ASSERT_TRUE(board_roms::lay_out(dir + "/image.bin", {{"first.rom", 3}, {"second.rom", 4}}, dir + "/set"));
  EXPECT_EQ(read_all(dir + "/set/first.rom"), "ABC");
  // Three of the five bytes went to the first file, so two remain and two 0xFF bytes fill the size
  // of 4.
  EXPECT_EQ(read_all(dir + "/set/second.rom"), std::string("DE\xFF\xFF", 4));
}

TEST(BoardRoms, AnImageLargerThanTheSetOrMissingIsRefused) {
  std::string dir = test_paths::scratch_dir("board_roms_refused");
  std::ofstream(dir + "/image.bin", std::ios::binary) << "ABCDE";
  // Five bytes do not fit the set's four.
  EXPECT_FALSE(board_roms::lay_out(dir + "/image.bin", {{"only.rom", 4}}, dir + "/set"));
  EXPECT_FALSE(board_roms::lay_out(dir + "/missing.bin", {{"only.rom", 4}}, dir + "/set"));
}

}  // namespace
