/*
 * Runs the game's ROM loader against real files in a scratch folder and checks the buffers, the
 * patch count and the log lines it leaves. A test first declares its entries, which creates an
 * image, a CRC and a guarded buffer for each, then writes those images to zip archives or loose
 * files and calls load_roms. Images, names, buffers and list entries share one index. Tests that
 * edit the list after declaring it hand it to the game again before loading.
 */
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine_fakes.h"
#include "ground/home_paths.h"
#include "support/paths.h"

using namespace machine_fakes;
namespace fs = std::filesystem;

namespace {

// Synthetic ROM bytes, different for every seed.
std::vector<Uint8> image(size_t size, unsigned seed) {
  std::vector<Uint8> out(size);
  // A step of 1 in the seed shifts every byte by 7 modulo 256, so two entries of one test differ
  // at each position and a buffer filled from the wrong image is noticed. With seed 1, byte 0 is 7
  // and byte 1 is 38.
  for (size_t i = 0; i < size; ++i) out[i] = Uint8((i * 31 + seed * 7 + (i >> 3)) & 0xFF);
  return out;
}

Uint32 crc_of(const std::vector<Uint8>& bytes) { return Uint32(crc32(0L, bytes.data(), uInt(bytes.size()))); }

struct member {
  std::string name;
  std::vector<Uint8> bytes;
};

// Returns void because the ASSERT macros need it. A failed one leaves only this function, and the
// calling test carries on with an incomplete archive.
void write_zip(const fs::path& path, const std::vector<member>& members) {
  zipFile zf = zipOpen(path.string().c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr);
  for (const member& m : members) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(zf, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9), ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zf, m.bytes.data(), unsigned(m.bytes.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

void write_file(const fs::path& path, const std::vector<Uint8>& bytes) {
  // Creates the game's subfolder on demand. The stream closes on return, so the bytes are on file
  // before the loader opens it.
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

constexpr size_t rom_size = 64;
// Filler that marks bytes nobody wrote. An image may hold the same value by chance, so the checks
// look at whole runs of it, not at single bytes.
constexpr Uint8 untouched = 0xA5;

// Owns everything the ROM entries point into. The vectors of names and buffers must keep their
// size from declare until the load is over, or those pointers dangle.
class RomLoading : public ::testing::Test {
 protected:
  recording_game g;
  fs::path roms;
  std::vector<std::vector<Uint8>> images;  // the bytes each entry should receive
  std::vector<std::string> names;  // the storage of the entries' file names
  std::vector<rom_entry> list;
  std::vector<std::array<Uint8, rom_size + 16>> buffers;  // each with a guard band past rom_size

  void SetUp() override {
    install(g);
    // A folder per test name keeps the files of one test out of the lookups of another.
    roms = test_paths::scratch_dir(std::string("rom_loading_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    home_paths::reset();
    home_paths::set_rom_dir(roms.string());
    // The short name decides where entries without a folder are sought: game.zip and the folder
    // game/.
    g.set_short_name("game");
  }
  void TearDown() override {
    home_paths::reset();
    uninstall();
  }

  // Declares `names` (own folder unless a dir is given) with their real CRC-32.
  void declare(const std::vector<std::pair<std::string, const char*>>& entries) {
    names.clear();
    // All names are stored before the loop below takes their c_str(), since a growing vector moves
    // its strings and would invalidate the pointers. The buffers are sized up front for the same
    // reason.
    for (const auto& e : entries) names.push_back(e.first);
    buffers.assign(entries.size(), {});
    for (auto& b : buffers) b.fill(untouched);
    list.clear();
    images.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
      images.push_back(image(rom_size, unsigned(i + 1)));
      // The entry is told 64 bytes while its buffer has 80, so a write past the declared size
      // lands in the 16 guard bytes.
      list.push_back({names[i].c_str(), entries[i].second, buffers[i].data(), Uint32(rom_size), crc_of(images[i])});
    }
    g.set_rom_list(list);
  }
  // Compares the first 64 bytes only; guard_intact covers the rest.
  bool loaded(size_t i) const { return std::equal(images[i].begin(), images[i].end(), buffers[i].begin()); }
  // Covers the guard band too, so it is stricter than guard_intact.
  bool untouched_at(size_t i) const {
    return std::all_of(buffers[i].begin(), buffers[i].end(), [](Uint8 b) { return b == untouched; });
  }
  bool guard_intact(size_t i) const {
    return std::all_of(buffers[i].begin() + rom_size, buffers[i].end(), [](Uint8 b) { return b == untouched; });
  }
  // Copies the bytes, so a test can lengthen or shorten a member while images keeps what the entry
  // should receive. With upper set, a.bin is stored as A.BIN.
  std::vector<member> members_for(const std::vector<size_t>& which, bool upper = false) {
    std::vector<member> out;
    for (size_t i : which) {
      std::string name = list[i].filename;
      if (upper) std::transform(name.begin(), name.end(), name.begin(), ::toupper);
      out.push_back({name, images[i]});
    }
    return out;
  }
  size_t warnings() const {
    return std::count_if(log_lines().begin(), log_lines().end(), [](const log_line& l) { return l.level == 2; });
  }
};

TEST_F(RomLoading, WithoutAListNothingIsLoadedAndNothingPatched) {
  EXPECT_TRUE(g.load_roms());
  // Success with an empty list does not reach patch_roms.
  EXPECT_EQ(g.patches, 0);
}

TEST_F(RomLoading, AZipSetLoadsEveryImage) {
  declare({{"a.bin", nullptr}, {"b.bin", nullptr}, {"c.bin", nullptr}, {"d.bin", nullptr}, {"e.bin", nullptr}});
  write_zip(roms / "game.zip", members_for({0, 1, 2, 3, 4}));
  EXPECT_TRUE(g.load_roms());
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(loaded(i)) << i;
    EXPECT_TRUE(guard_intact(i)) << i;
  }
  // Patching happens once for the set, not once per image.
  EXPECT_EQ(g.patches, 1);
  EXPECT_EQ(logged_count("Loading compressed ROM image a.bin ... 64 bytes read."), 1u);
  // Matching checksums are silent, so the lack of any CRC line shows that all five agreed.
  EXPECT_FALSE(logged("CRC"));
}

TEST_F(RomLoading, UpperCaseMemberNamesServeLowerCaseEntries) {
  declare({{"a.bin", nullptr}, {"b.bin", nullptr}});
  // There are no loose files here, so only a match that ignores case can find A.BIN for a.bin.
  write_zip(roms / "game.zip", members_for({0, 1}, true));
  EXPECT_TRUE(g.load_roms());
  EXPECT_TRUE(loaded(0));
  EXPECT_TRUE(loaded(1));
}

TEST_F(RomLoading, LooseFilesLoadWhenThereIsNoZip) {
  declare({{"a.bin", nullptr}, {"b.bin", nullptr}});
  write_file(roms / "game" / "a.bin", images[0]);
  write_file(roms / "game" / "b.bin", images[1]);
  EXPECT_TRUE(g.load_roms());
  EXPECT_TRUE(loaded(0));
  EXPECT_TRUE(loaded(1));
  std::string expected = "Loading " + (roms / "game" / "a.bin").string() + " ... 64 bytes read into memory";
  EXPECT_TRUE(logged(expected));
}

TEST_F(RomLoading, AMemberMissingFromTheZipFallsBackToTheLooseFile) {
  declare({{"a.bin", nullptr}, {"b.bin", nullptr}});
  // Only a.bin is in the archive: the fallback is decided entry by entry, and the miss is still
  // logged.
  write_zip(roms / "game.zip", members_for({0}));
  write_file(roms / "game" / "b.bin", images[1]);
  EXPECT_TRUE(g.load_roms());
  EXPECT_TRUE(loaded(1));
  EXPECT_TRUE(logged("Loading compressed ROM image b.bin ... file not found in .ZIP archive!"));
}

TEST_F(RomLoading, AWrongCrcWarnsAndTheGameStillLoads) {
  declare({{"a.bin", nullptr}, {"b.bin", nullptr}});
  // Only the expected value is wrong. The stored bytes stay right, which is why loaded(1) still
  // holds below.
  list[1].crc = 0x12345678;
  g.set_rom_list(list);
  write_zip(roms / "game.zip", members_for({0, 1}));
  EXPECT_TRUE(g.load_roms());
  EXPECT_TRUE(loaded(1));
  char expected[160];
  // The computed CRC is printed in lower-case hex without leading zeros, so the expected text uses
  // %x and not %08x.
  snprintf(expected, sizeof expected, "ROM CRC checked failed for b.bin, expected 12345678, got %x", crc_of(images[1]));
  EXPECT_TRUE(logged(expected));
  EXPECT_EQ(logged_count("CRC checked failed"), 1u);
}

TEST_F(RomLoading, NoCrcAndCrcZeroCompareNothing) {
  declare({{"a.bin", nullptr}, {"b.bin", nullptr}});
  list[0].crc = 0;
  // This value does not match the image, so without disable_crc the load would log a CRC failure.
  list[1].crc = 0x12345678;
  g.set_rom_list(list);
  write_zip(roms / "game.zip", members_for({0, 1}));
  g.disable_crc();
  EXPECT_TRUE(g.load_roms());
  EXPECT_FALSE(logged("CRC"));
}

TEST_F(RomLoading, AMissingThirdImageOfFiveStopsTheLoad) {
  declare({{"a.bin", nullptr}, {"b.bin", nullptr}, {"c.bin", nullptr}, {"d.bin", nullptr}, {"e.bin", nullptr}});
  // Index 2, c.bin, is left out. The archive does hold d.bin and e.bin, so their untouched buffers
  // show that loading stops at the first missing image.
  write_zip(roms / "game.zip", members_for({0, 1, 3, 4}));
  EXPECT_FALSE(g.load_roms());
  EXPECT_TRUE(loaded(0));
  EXPECT_TRUE(loaded(1));
  EXPECT_TRUE(untouched_at(2));
  EXPECT_TRUE(untouched_at(3));
  EXPECT_TRUE(untouched_at(4));
  // patch_roms is called even though the load failed.
  EXPECT_EQ(g.patches, 1);
  std::string expected = "ROM c.bin couldn't be found in " + roms.string() + "/game/, or in " + (roms / "game.zip").string();
  EXPECT_TRUE(logged(expected));
  EXPECT_FALSE(logged("NOTE : this ROM comes from the folder"));
}

TEST_F(RomLoading, AMissingImageOfAForeignFolderGivesThreeWarnings) {
  declare({{"a.bin", nullptr}, {"shared.bin", "other"}});
  // Neither other.zip nor a folder named other exists, so the second entry fails. The two extra
  // lines appear because its folder is not the game's own.
  write_zip(roms / "game.zip", members_for({0}));
  EXPECT_FALSE(g.load_roms());
  EXPECT_TRUE(logged("ROM shared.bin couldn't be found in " + roms.string() + "/other/, or in " + (roms / "other.zip").string()));
  EXPECT_TRUE(logged("NOTE : this ROM comes from the folder 'other', which belongs to another game."));
  EXPECT_TRUE(logged("You also NEED to get the ROMs for the game that uses the directory 'other'."));
}

TEST_F(RomLoading, EntriesOfSeveralFoldersReadFromEachFoldersArchive) {
  declare({{"a.bin", nullptr}, {"shared.bin", "other"}, {"c.bin", nullptr}});
  // The third entry needs game.zip again after the second has read other.zip, so the loader has to
  // change archives in both directions.
  write_zip(roms / "game.zip", members_for({0, 2}));
  write_zip(roms / "other.zip", members_for({1}));
  EXPECT_TRUE(g.load_roms());
  EXPECT_TRUE(loaded(0));
  EXPECT_TRUE(loaded(1));
  EXPECT_TRUE(loaded(2));
}

TEST_F(RomLoading, WithoutARomFolderTheMessageNamesRoms) {
  // Drops the folder that SetUp set, which leaves the relative name roms/ in the message.
  home_paths::reset();
  declare({{"a.bin", nullptr}});
  EXPECT_FALSE(g.load_roms());
  EXPECT_TRUE(logged("ROM a.bin couldn't be found in roms/game/, or in "));
}

TEST_F(RomLoading, AShortLooseFileIsReportedAndNotFound) {
  declare({{"a.bin", nullptr}});
  write_file(roms / "game" / "a.bin", std::vector<Uint8>(images[0].begin(), images[0].begin() + 10));
  EXPECT_FALSE(g.load_roms());
  // The 1010 is the count 10 printed twice: the error text ends in "only read 10" and the usual
  // "10 bytes read into memory" follows with no separator.
  EXPECT_TRUE(logged("... error in rom_load: expected 64 but only read 1010 bytes read into memory"));
}

// Outside input that must give a clear line and nothing else.
TEST_F(RomLoading, ALongerMemberGivesItsFirstBytesWithAWarning) {
  declare({{"a.bin", nullptr}});
  std::vector<member> members = members_for({0});
  // The 16 extra bytes are as many as the guard band holds and differ from its filler, so copying
  // the whole member would show up in guard_intact.
  members[0].bytes.resize(rom_size + 16, 0xEE);  // longer than the entry
  write_zip(roms / "game.zip", members);
  EXPECT_TRUE(g.load_roms());
  EXPECT_TRUE(loaded(0));
  EXPECT_TRUE(guard_intact(0)) << "nothing is read past the entry's buffer";
  EXPECT_TRUE(logged("Loading compressed ROM image a.bin ... size in archive is 80, expected 64; reading the first "
                     "64 bytes"));
  EXPECT_TRUE(logged("Loading compressed ROM image a.bin ... 64 bytes read."));
}

TEST_F(RomLoading, AShorterMemberIsRefusedWithoutOverrun) {
  declare({{"a.bin", nullptr}, {"b.bin", nullptr}});
  std::vector<member> members = members_for({0, 1});
  // 64 - 8 gives the 56 of the log line. A short member is turned down before anything reaches the
  // buffer, whereas a long one is cut to size.
  members[1].bytes.resize(rom_size - 8);  // shorter than the entry
  write_zip(roms / "game.zip", members);
  EXPECT_FALSE(g.load_roms());
  EXPECT_TRUE(loaded(0));
  EXPECT_TRUE(guard_intact(1));
  EXPECT_TRUE(untouched_at(1));
  EXPECT_TRUE(logged("Loading compressed ROM image b.bin ... size in archive is 56, expected 64!"));
}

TEST_F(RomLoading, AShortMemberFallsBackToTheLooseFile) {
  declare({{"a.bin", nullptr}});
  std::vector<member> members = members_for({0});
  members[0].bytes.resize(rom_size - 8);
  // The archive is tried first and its 56-byte member refused, then the full loose file serves the
  // same entry.
  write_zip(roms / "game.zip", members);
  write_file(roms / "game" / "a.bin", images[0]);
  EXPECT_TRUE(g.load_roms());
  EXPECT_TRUE(loaded(0));
  EXPECT_TRUE(logged("size in archive is 56, expected 64!"));
}

TEST_F(RomLoading, AZipThatIsNotAZipIsReportedOnceAndLooseFilesAreUsed) {
  declare({{"a.bin", nullptr}, {"b.bin", nullptr}});
  write_file(roms / "game.zip", std::vector<Uint8>(300, 'x'));
  write_file(roms / "game" / "a.bin", images[0]);
  write_file(roms / "game" / "b.bin", images[1]);
  EXPECT_TRUE(g.load_roms());
  EXPECT_TRUE(loaded(0));
  EXPECT_TRUE(loaded(1));
  // Both entries would look in the archive, yet the complaint appears once and not once per entry.
  EXPECT_EQ(logged_count("game.zip is not a zip archive that can be read; looking for loose files instead"), 1u);
}

TEST_F(RomLoading, ATruncatedZipGivesAClearFailure) {
  declare({{"a.bin", nullptr}});
  write_zip(roms / "game.zip", members_for({0}));
  // A zip keeps its central directory at the end, so cutting the file in half removes the index
  // needed to find a.bin.
  fs::resize_file(roms / "game.zip", fs::file_size(roms / "game.zip") / 2);
  EXPECT_FALSE(g.load_roms());
  EXPECT_TRUE(guard_intact(0));
  EXPECT_TRUE(logged("ROM a.bin couldn't be found in"));
}

TEST_F(RomLoading, ANameClimbingOutOfTheRomFolderIsRefused) {
  // The file really exists where roms/game/../../secret.bin leads, so the untouched buffer comes
  // from the refusal and not from a missing file.
  write_file(roms.parent_path() / "secret.bin", image(rom_size, 9));
  declare({{"../../secret.bin", nullptr}});
  EXPECT_FALSE(g.load_roms());
  EXPECT_TRUE(untouched_at(0));
  EXPECT_TRUE(logged("Refused file name"));
  EXPECT_TRUE(logged("ROM ../../secret.bin couldn't be found in"));
}

TEST_F(RomLoading, AForeignFolderClimbingOutIsRefused) {
  declare({{"a.bin", "../elsewhere"}});
  EXPECT_FALSE(g.load_roms());
  // No elsewhere folder is created, so the load would fail anyway; this line is what shows that
  // the folder name itself was refused.
  EXPECT_TRUE(logged("Refused file name"));
  EXPECT_TRUE(untouched_at(0));
}

}  // namespace
