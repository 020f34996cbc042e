// The cobraconv board through the built core, running our own program for its two 6502s
// (tests/board_roms/cobraconv/battery_search.s): the status strobe's interrupt hands the LD-V1000
// its bytes; the frame the program searches tells what it found at power-on (runs counted in its
// battery-backed RAM, the tilt bit, whether a ROM byte it overwrote came back), and the picture
// shows that frame and then plays on. The battery file holds the main CPU's RAM and nothing more,
// and a file of the older whole-address-space layout is ignored with a warning.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/board_fixture.h"
#include "support/board_roms.h"
#include "support/core_session.h"

namespace {

const std::vector<board_roms::rom_file> kCobraconvSet = {
    {"bd03", 8192}, {"bd02", 8192}, {"bd01", 8192},    {"bd00", 8192},     {"bd07", 8192},     {"bd06", 8192},
    {"bd05", 8192}, {"bd04", 8192}, {"vd0-c.bpr", 32}, {"vd0-t.bpr", 32}, {"lp4-2.pld", 554}};

constexpr uint64_t kDeadline = 240;

std::vector<uint8_t> gunzip(const std::string& path) {
  std::vector<uint8_t> out;
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return out;
  uint8_t chunk[4096];
  for (int got; (got = gzread(f, chunk, sizeof chunk)) > 0;) out.insert(out.end(), chunk, chunk + got);
  gzclose(f);
  return out;
}

bool gzip_to(const std::string& path, const std::vector<uint8_t>& data) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  gzFile f = gzopen(path.c_str(), "wb9");
  if (!f) return false;
  const bool ok = gzwrite(f, data.data(), unsigned(data.size())) == int(data.size());
  return gzclose(f) == Z_OK && ok;
}

class CobraconvBoard : public test_core::silent_disc_board {
 protected:
  CobraconvBoard() : silent_disc_board("cobraconv", 640, 480, 120) {}

  // Loads the game, expects the picture to reach `frame`, to hold it while the search takes its
  // second (the program asks for play only once the status says the search is done), and then to
  // play on.
  void run_to(test_core::session& s, int frame) {
    ASSERT_TRUE(board_roms::lay_out(board_roms::image_path("cobraconv", "battery_search"), kCobraconvSet,
                                    s.scratch + "/roms/cobraconv"));
    ASSERT_TRUE(s.fe.load_game(test_core::board_content(*disc, s.scratch, "cobraconv")));
    ASSERT_TRUE(test_core::runs_to_disc_frame(s.fe, frame, kDeadline)) << "the search for frame " << frame;
    ASSERT_EQ(s.fe.run_frames(40), 40u);
    EXPECT_EQ(test_core::disc_frame_on(s.fe.last_picture()), frame) << "a search takes a second";
    EXPECT_TRUE(test_core::runs_to_disc_frame(s.fe, frame + 20, s.fe.frames_run() + 90))
        << "the disc plays after the search";
    s.fe.unload_game();
  }
  static std::string battery(const test_core::session& s) { return s.scratch + "/save/lorvek/ram/cobraconv.gz"; }
};

TEST_F(CobraconvBoard, TheBatteryKeepsTheRamOnlyAndTiltStartsReleased) {
  test_core::session s("cobraconv_battery");
  ASSERT_TRUE(s.open) << s.fe.error();
  s.fe.set_option("lorvek_blank_searches", "disabled");

  // First run: no runs counted, tilt released, a fresh ROM.
  run_to(s, 20);
  const std::vector<uint8_t> saved = gunzip(battery(s));
  ASSERT_EQ(saved.size(), 4096u) << "the main CPU's RAM, 0x0000-0x0FFF";
  EXPECT_EQ(saved[0x0800], 1) << "the run the program counted";

  // Second run: the count comes back, the ROM byte the first run overwrote does not.
  run_to(s, 21);
  EXPECT_EQ(gunzip(battery(s)).at(0x0800), 2);
}

TEST_F(CobraconvBoard, AFileOfTheWholeAddressSpaceIsIgnored) {
  test_core::session s("cobraconv_old_battery");
  ASSERT_TRUE(s.open) << s.fe.error();
  s.fe.set_option("lorvek_blank_searches", "disabled");
  std::vector<uint8_t> old(65535, 0x55);  // every ROM byte 0x55, the program's count 0x55
  ASSERT_TRUE(gzip_to(battery(s), old));

  run_to(s, 20);
  bool warned = false;
  for (const headless::log_record& line : s.fe.logs())
    warned |= line.text.find("holds more than the 4096 bytes of this board's RAM; it is ignored") != std::string::npos;
  EXPECT_TRUE(warned);
  const std::vector<uint8_t> saved = gunzip(battery(s));
  ASSERT_EQ(saved.size(), 4096u) << "the old file is replaced by this run's RAM";
  EXPECT_EQ(saved[0x0800], 1);
}

}  // namespace
