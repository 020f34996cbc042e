// Every driver's ROM list belongs to the game object that made it: in one process, game after game
// made by the factory loads its ROMs into its own memory, never through a table that still points
// into a game deleted before it (under AddressSanitizer such a write is a heap-use-after-free).
#include <gtest/gtest.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine_parse_fixture.h"
#include "game/factory_names.h"
#include "ground/home_paths.h"

namespace {

// A file's bytes all carry one mark, made from its path and the pass, so a destination shows which
// file of which pass reached it.
Uint8 mark_of(const std::string& path, int pass) {
  return Uint8(std::hash<std::string>{}(path) + unsigned(pass) * 2 + 1);
}

class RomLists : public engine_test::ParseTest {
 protected:
  static std::string folder_of(const game& g, const rom_entry& entry) {
    return entry.dir ? entry.dir : g.get_short_name();
  }
  static std::string path_of(const game& g, const rom_entry& entry) {
    return folder_of(g, entry) + "/" + entry.filename;
  }
  // Writes the game's ROM files as loose files under the ROM folder.
  void write_rom_files(const game& g, int pass) {
    for (const rom_entry& entry : g.rom_list()) {
      std::filesystem::create_directories(roms + "/" + folder_of(g, entry));
      std::ofstream(roms + "/" + path_of(g, entry), std::ios::binary)
          << std::string(entry.size, char(mark_of(path_of(g, entry), pass)));
    }
  }
  // The mark the first byte of `entry` shows after loading: that of the last file in the list to
  // cover it (a ROM may be loaded twice, in two places).
  static Uint8 expected_first_byte(const game& g, const rom_entry& entry, int pass) {
    Uint8 mark = 0;
    for (const rom_entry& other : g.rom_list())
      if (other.buf <= entry.buf && entry.buf < other.buf + other.size) mark = mark_of(path_of(g, other), pass);
    return mark;
  }
  std::string roms;
};

// Twice through every game word: each class is made again after other games were made and
// deleted, and must load into the new object.
TEST_F(RomLists, EachGameLoadsIntoItsOwnObjectOnly) {
  roms = root + "/roms";
  for (int pass = 0; pass < 2; ++pass) {
    for (const game_name_row& row : game_name_table()) {
      if (row.driver == game_class::flarn) continue;  // a script game has no ROM set
      ASSERT_TRUE(parse_options(row.name, "noldp", {}).result) << row.name;
      const game& g = *active_game;
      ASSERT_FALSE(g.rom_list().empty()) << row.name;
      // A driver keeps its ROM arrays as members: every destination lies in the object's own
      // allocation, none in a game that is gone or in memory that outlives this one.
      void* object = const_cast<void*>(dynamic_cast<const void*>(&g));
      const auto* first = static_cast<const Uint8*>(object);
      const Uint8* end = first + malloc_usable_size(object);
      for (const rom_entry& entry : g.rom_list()) {
        EXPECT_GE(entry.buf, first) << row.name << " " << entry.filename;
        EXPECT_LE(entry.buf + entry.size, end) << row.name << " " << entry.filename;
      }

      write_rom_files(g, pass);
      ASSERT_TRUE(home_paths::set_rom_dir(roms));
      ASSERT_TRUE(active_game->load_roms()) << row.name;
      for (const rom_entry& entry : g.rom_list())
        EXPECT_EQ(*entry.buf, expected_first_byte(g, entry, pass)) << row.name << " " << entry.filename;
    }
  }
}

}  // namespace
