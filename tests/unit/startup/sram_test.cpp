/*
 * Checks that a board's RAM image is saved to and loaded from a gzip file, looking at the return
 * value, the bytes on disc and the log. The fixture points the RAM folder at a scratch directory
 * and empties the log before each test. Calls are checked one at a time, because expect_one_line
 * wants a single record and then clears it. The helpers build and read gzip data with zlib
 * directly, so an error shared by save and load cannot hide.
 */
#include "ground/sram.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/log_capture.h"
#include "ground/home_paths.h"
#include "support/paths.h"

namespace fs = std::filesystem;
using bytes = std::vector<unsigned char>;

namespace {

// The same n and seed give the same bytes, so a test can rebuild an image instead of storing it.
bytes pattern(size_t n, unsigned seed) {
  bytes out(n);
  uint32_t x = seed * 2654435761u + 1;
  for (auto& b : out) {
    x = x * 1103515245u + 12345u;
    // Bits 16 to 23 are used because the low bits of this kind of generator repeat quickly; the
    // lowest one merely alternates.
    b = static_cast<unsigned char>(x >> 16);
  }
  return out;
}

bytes gzip_of(const bytes& data) {
  z_stream z{};
  // Adding 16 to MAX_WBITS asks zlib for a gzip header and trailer instead of its own format.
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives the worst-case size, so the single deflate call below has room to finish
  // the stream.
  bytes out(deflateBound(&z, data.size()));
  z.next_in = const_cast<unsigned char*>(data.data());
  z.avail_in = unsigned(data.size());
  z.next_out = out.data();
  z.avail_out = unsigned(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Decompresses as a strict gzip reader would (no transparent pass-through); false when invalid.
bool gunzip(const bytes& file, bytes& out) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return false;
  // Output is capped at 1 MiB; a longer image would not reach Z_STREAM_END and would count as
  // invalid.
  out.assign(1 << 20, 0);
  z.next_in = const_cast<unsigned char*>(file.data());
  z.avail_in = unsigned(file.size());
  z.next_out = out.data();
  z.avail_out = unsigned(out.size());
  const int result = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  // Leftover input also fails, so bytes after the gzip trailer are caught as well as a truncated
  // stream.
  return result == Z_STREAM_END && z.avail_in == 0;
}

// Replaces existing content, and the temporary stream closes before the function returns, so the
// file can be loaded at once.
void write_file(const std::string& path, const bytes& data) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return bytes(std::istreambuf_iterator<char>(in), {});
}

class SramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_paths::reset();
    ram = test_paths::scratch_dir("sram");
    home_paths::set_ram_dir(ram);
    // The log is emptied last, so records made during setup do not count in the tests.
    log.clear();
  }
  void TearDown() override { home_paths::reset(); }

  // Exactly one record, from the named function, at the level, with the message.
  void expect_one_line(const char* function, unsigned level, const std::string& message) {
    // ASSERT leaves only this helper, before lines()[0] is read from an empty list. The calling
    // test goes on with an uncleared log, so its later checks can fail too.
    ASSERT_EQ(log.lines().size(), 1u) << message;
    EXPECT_EQ(test_log::log_capture::function(log.lines()[0]), function);
    EXPECT_EQ(log.lines()[0].level, int(level));
    EXPECT_EQ(test_log::log_capture::message(log.lines()[0]), message);
    log.clear();
  }

  test_log::log_capture log;
  std::string ram;
  // The expected messages spell this size out as 2048, so they must change along with it.
  static constexpr unsigned N = 2048;
};

TEST_F(SramTest, SaveThenLoadRoundTripsAsLevelNineGzip) {
  bytes image = pattern(N, 1);
  ASSERT_EQ(sram_save("lair.gz", image.data(), N), 1);
  const std::string path = ram + "/lair.gz";
  expect_one_line("sram_save", LR_LOG_INFO, "Saved 2048 bytes to " + path);
  EXPECT_FALSE(fs::exists(path + ".tmp"));

  const bytes file = read_file(path);
  // Guards the reads of bytes 0, 1 and 8 below.
  ASSERT_GT(file.size(), 10u);
  EXPECT_EQ(file[0], 0x1f);
  EXPECT_EQ(file[1], 0x8b);
  EXPECT_EQ(file[8], 2) << "the gzip header marks the slowest, best compression";
  bytes plain;
  ASSERT_TRUE(gunzip(file, plain));
  EXPECT_EQ(plain, image);

  bytes loaded(N, 0);
  ASSERT_EQ(sram_load("lair.gz", loaded.data(), N), 1);
  expect_one_line("sram_load", LR_LOG_INFO, "Loaded 2048 bytes from " + path);
  EXPECT_EQ(loaded, image);
}

TEST_F(SramTest, SaveLineWithRelativeRamFolder) {
  const fs::path previous = fs::current_path();
  fs::current_path(ram);
  // The test does not create "r" itself, yet the save must succeed. A folder whose parent is
  // missing must fail, as UnwritableFolderFailsAndReportsIt shows.
  home_paths::set_ram_dir("r");
  bytes image = pattern(N, 2);
  // EXPECT rather than ASSERT, so that a failure still reaches the line restoring the process-wide
  // current folder.
  EXPECT_EQ(sram_save("lair.gz", image.data(), N), 1);
  expect_one_line("sram_save", LR_LOG_INFO, "Saved 2048 bytes to r/lair.gz");
  fs::current_path(previous);
}

TEST_F(SramTest, MissingFileLeavesBufferUntouched) {
  bytes buffer(N, 0xAA);
  EXPECT_EQ(sram_load("none.gz", buffer.data(), N), 0);
  expect_one_line("sram_load", LR_LOG_WARN, "NOTE : RAM file " + ram + "/none.gz was not found (it'll be created)");
  EXPECT_EQ(buffer, bytes(N, 0xAA));
}

TEST_F(SramTest, DamagedFilesFailWithoutTouchingTheBuffer) {
  const bytes image = pattern(N, 3);
  const bytes whole = gzip_of(image);
  bytes garbage_body = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 2, 3};
  const bytes noise = pattern(300, 4);
  garbage_body.insert(garbage_body.end(), noise.begin(), noise.end());
  // The first case is a valid gzip stream that is one byte short of N. The truncated one may
  // decode some good bytes before it fails, and even those must not reach the caller's buffer.
  const struct {
    const char* what;
    bytes file;
  } cases[] = {
      {"gzip of N - 1 bytes", gzip_of(bytes(image.begin(), image.end() - 1))},
      {"truncated gzip", bytes(whole.begin(), whole.begin() + long(whole.size() / 2))},
      {"gzip header only", bytes(whole.begin(), whole.begin() + 10)},
      {"gzip header, then garbage", garbage_body},
      {"short plain file", bytes(image.begin(), image.begin() + N / 2)},
      {"empty file", {}},
  };
  for (const auto& c : cases) {
    write_file(ram + "/bad.gz", c.file);
    bytes buffer(N, 0x55);
    EXPECT_EQ(sram_load("bad.gz", buffer.data(), N), 0) << c.what;
    expect_one_line("sram_load", LR_LOG_ERROR, "Error loading from " + ram + "/bad.gz");
    EXPECT_EQ(buffer, bytes(N, 0x55)) << c.what;
  }
}

TEST_F(SramTest, LongerAndUncompressedImagesLoad) {
  const bytes image = pattern(N + 100, 5);
  const struct {
    const char* what;
    bytes file;
  } cases[] = {
      {"gzip of N + 100 bytes", gzip_of(image)},
      {"plain image of N bytes", bytes(image.begin(), image.begin() + N)},
      {"plain image of N + 100 bytes", image},
  };
  for (const auto& c : cases) {
    write_file(ram + "/ok.gz", c.file);
    bytes buffer(N, 0);
    EXPECT_EQ(sram_load("ok.gz", buffer.data(), N), 1) << c.what;
    expect_one_line("sram_load", LR_LOG_INFO, "Loaded 2048 bytes from " + ram + "/ok.gz");
    // Only the first N bytes are taken; the 100 extra ones are ignored without a warning, unlike
    // in sram_load_exact.
    EXPECT_EQ(buffer, bytes(image.begin(), image.begin() + N)) << c.what;
  }
}

TEST_F(SramTest, AnExactLoadIgnoresALongerImage) {
  // One byte too many is the smallest excess, so the loader has to look past the N bytes it was
  // asked for.
  const bytes image = pattern(N + 1, 9);
  for (const bytes& file : {gzip_of(image), image}) {
    write_file(ram + "/old.gz", file);
    bytes buffer(N, 0x5A);
    EXPECT_EQ(sram_load_exact("old.gz", buffer.data(), N), 0);
    expect_one_line("sram_load_exact", LR_LOG_WARN,
                    "RAM file " + ram + "/old.gz holds more than the 2048 bytes of this board's RAM; it is ignored");
    EXPECT_EQ(buffer, bytes(N, 0x5A)) << "the buffer keeps its content";
  }
  write_file(ram + "/exact.gz", gzip_of(bytes(image.begin(), image.begin() + N)));
  bytes buffer(N, 0);
  EXPECT_EQ(sram_load_exact("exact.gz", buffer.data(), N), 1);
  EXPECT_EQ(buffer, bytes(image.begin(), image.begin() + N));
}

TEST_F(SramTest, UnwritableFolderFailsAndReportsIt) {
  home_paths::set_ram_dir(ram + "/missing/ram");
  bytes image = pattern(N, 6);
  EXPECT_EQ(sram_save("lair.gz", image.data(), N), 0);
  // The wording differs from the "Error saving 2048 bytes" line, which is expected when writing or
  // replacing the file fails.
  expect_one_line("sram_save", LR_LOG_ERROR, "Error saving RAM to file " + ram + "/missing/ram/lair.gz");
}

// The process may write no file byte while it lives: every write fails as on a full disc.
class no_file_bytes {
 public:
  no_file_bytes() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // Must come before the limit drops: by default SIGXFSZ ends the process, while ignoring it
    // makes the write return an error.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved_;
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard
    // limit again.
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~no_file_bytes() {
    // The limit is lifted before the old signal handling returns, the reverse of the constructor's
    // order.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

// A save whose bytes cannot all reach the disc (the disc is full) fails, says so and keeps the
// previous file: once when the compressor's own writes fail, once when only the final flush does.
TEST_F(SramTest, FailedWritesKeepTheOldFile) {
  const std::string path = ram + "/lair.gz";
  const bytes old_file = gzip_of(pattern(N, 7));
  // The 2048-byte image is small enough to wait in buffers until the final flush. The 4 MiB one is
  // noise that hardly compresses, so writes already fail during compression.
  for (unsigned size : {N, 4u << 20}) {
    write_file(path, old_file);
    bytes image = pattern(size, 8);
    int saved = 0;
    {
      // Lives only for the save, since the next round's write_file needs working writes.
      no_file_bytes full;
      saved = sram_save("lair.gz", image.data(), size);
    }
    EXPECT_EQ(saved, 0) << size;
    expect_one_line("sram_save", LR_LOG_ERROR,
                    "Error saving " + std::to_string(size) + " bytes to " + path);
    EXPECT_EQ(read_file(path), old_file) << size;
    // symlink_status does not follow links, so even a dangling link left at this path would be
    // noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".tmp"))) << "the half-written image is removed";
  }
}

TEST_F(SramTest, FailedReplaceIsNotReportedAsSuccess) {
  const std::string path = ram + "/lair.gz";
  // A non-empty directory stands where the file should go, so the image can be written but cannot
  // replace it.
  fs::create_directories(path + "/occupied");
  bytes image = pattern(N, 9);
  EXPECT_EQ(sram_save("lair.gz", image.data(), N), 0);
  expect_one_line("sram_save", LR_LOG_ERROR, "Error saving 2048 bytes to " + path);
  EXPECT_TRUE(fs::is_directory(path + "/occupied"));
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(SramTest, NamesClimbingOutOfTheRamFolderAreRefused) {
  bytes image = pattern(16, 10);
  EXPECT_EQ(sram_save("../escape.gz", image.data(), 16), 0);
  EXPECT_FALSE(fs::exists(fs::path(ram).parent_path() / "escape.gz"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, int(LR_LOG_ERROR));
  log.clear();
  EXPECT_EQ(sram_load("../escape.gz", image.data(), 16), 0);
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
