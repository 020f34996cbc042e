// Frame index files: building by scanning a stream, the version 3 writer, the version 2 and 3
// readers and what they refuse, and where the files are looked for.
#include "ldp/vldp_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "fake_vldp_host.h"
#include "support/log_capture.h"
#include "support/media_cache.h"
#include "support/paths.h"

namespace {
namespace fs = std::filesystem;
using vldp_index::frame_index;
using vldp_index::not_i_picture;

// A stream in memory that the scanner reads through the same hooks as the thread's source.
struct memory_stream {
  // The hook is handed just a buffer and a length, so the stream and its read position are static.
  // One stream exists at a time: a later source() replaces the bytes and rewinds, which also
  // changes what an earlier source reads.
  static std::vector<uint8_t> bytes;
  static size_t position;
  // Hands out what is left when less than the asked length remains, then 0 for good. With 10 bytes
  // left and 64 asked it returns 10, and the next call returns 0, which is how the scanner meets
  // the end.
  static uint32_t read(void* buffer, uint32_t length) {
    const size_t n = std::min<size_t>(length, bytes.size() - position);
    std::memcpy(buffer, bytes.data() + position, n);
    position += n;
    return static_cast<uint32_t>(n);
  }
  // Rewinds as well as loads, so a source serves one scan; the tests call this again for each
  // build_dat or obtain.
  static vldp_index::scan_source source(std::vector<uint8_t> data) {
    bytes = std::move(data);
    position = 0;
    vldp_index::scan_source s;
    s.read = read;
    return s;
  }
};
std::vector<uint8_t> memory_stream::bytes;
size_t memory_stream::position = 0;

// Lowest byte first, count bytes in all: the value 0x10 with count 4 becomes 10 00 00 00.
void put_le(std::vector<uint8_t>& out, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before a caller reads it back. An existing file is replaced.
void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 16-byte header (version, complete flag, six zero bytes, the video's size in 64 bits), then 8
// bytes for each entry. The size is a parameter of its own so that a test can make an index that
// belongs to another video.
std::vector<uint8_t> v3_file(uint64_t size, const std::vector<uint64_t>& entries, uint8_t complete = 1) {
  std::vector<uint8_t> out = {3, complete, 0, 0, 0, 0, 0, 0};
  put_le(out, size, 8);
  for (uint64_t e : entries) put_le(out, e, 8);
  return out;
}

// picture start code + two header bytes with the coding type in bits 3..5 of the second.
void add_picture(std::vector<uint8_t>& s, int coding_type) {
  // Ten bytes a picture, which the expected offsets below count on. Coding type 1 (I) gives 0x08,
  // 2 (P) gives 0x10 and 3 (B) gives 0x18. The trailing bytes hold no 00 00 01, so the scanner
  // finds no further start code in them.
  s.insert(s.end(), {0, 0, 1, 0, 0x00, static_cast<uint8_t>(coding_type << 3), 0xFF, 0xF8, 0x55, 0x55});
}
// The MPEG-2 picture coding extension: the 8 after the start code identifies it, and the low two
// bits of the third byte are the picture structure, 1 for a top field, 2 for a bottom field, 3 for
// a whole frame. It has to follow the picture it describes.
void add_coding_extension(std::vector<uint8_t>& s, int structure) {
  s.insert(s.end(), {0, 0, 1, 0xB5, 0x8F, 0xFF, static_cast<uint8_t>(0xF0 | structure), 0x55});
}

class VldpIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ldp_test::own_scratch_dir();
    vldp_index::set_cache_dir((dir + "/cache").c_str());
    fs::create_directories(dir + "/cache");
  }
  // The cache folder and the list of announced indexes outlive a test, so they are dropped here.
  void TearDown() override { vldp_index::reset(); }
  std::string dir;
};

TEST_F(VldpIndex, ScannerFindsIPicturesAndWritesVersion3) {
  std::vector<uint8_t> stream = {0, 0, 1, 0xB3, 1, 2, 3, 4};
  add_picture(stream, 1);
  // The sequence header before the first picture takes 8 bytes, and an entry is the offset of the
  // picture's start code.
  const uint64_t first_i = 8;
  add_picture(stream, 2);
  add_picture(stream, 3);
  // 8 + 3 * 10 = 38, taken before the fourth picture is appended.
  const uint64_t second_i = stream.size();
  add_picture(stream, 1);
  const std::string dat = dir + "/cache/x.dat";
  ASSERT_TRUE(vldp_index::build_dat(dat, stream.size(), memory_stream::source(stream)));
  const std::vector<uint8_t> written = read_file(dat);
  ASSERT_EQ(written.size(), 16u + 4 * 8);
  EXPECT_EQ(written[0], 3);
  EXPECT_EQ(written[1], 1);
  EXPECT_EQ(written[2], 0);
  frame_index index;
  ASSERT_TRUE(vldp_index::read_dat(dat, stream.size(), index));
  EXPECT_EQ(index.entries, (std::vector<uint64_t>{first_i, not_i_picture, not_i_picture, second_i}));
  EXPECT_FALSE(index.uses_fields);
}

TEST_F(VldpIndex, FieldPicturesAreMarkedAndMixedStreamsLeaveNoFile) {
  std::vector<uint8_t> fields;
  add_picture(fields, 1);
  add_coding_extension(fields, 1);
  add_picture(fields, 2);
  add_coding_extension(fields, 2);
  const std::string dat = dir + "/cache/f.dat";
  ASSERT_TRUE(vldp_index::build_dat(dat, fields.size(), memory_stream::source(fields)));
  frame_index index;
  ASSERT_TRUE(vldp_index::read_dat(dat, fields.size(), index));
  EXPECT_TRUE(index.uses_fields);

  // Two field pictures followed by a whole frame (structure 3): the build fails, and the partly
  // written index must not stay behind, where a later open could find it.
  std::vector<uint8_t> mixed = fields;
  add_picture(mixed, 2);
  add_coding_extension(mixed, 3);
  const std::string bad = dir + "/cache/m.dat";
  EXPECT_FALSE(vldp_index::build_dat(bad, mixed.size(), memory_stream::source(mixed)));
  EXPECT_FALSE(fs::exists(bad));
}

// The first two calls use up the 400000 bytes and still return 1, more to do. The end shows when a
// read brings nothing, so it takes a third call to return 2, finished. The filler 0x55 contains no
// start code, so no entry comes of it.
TEST_F(VldpIndex, FourHundredThousandBytesScanInThreeCalls) {
  vldp_index::scanner scan;
  const auto source = memory_stream::source(std::vector<uint8_t>(400000, 0x55));
  std::FILE* out = std::tmpfile();
  EXPECT_EQ(scan.chunk(out, 200000, source), 1);
  EXPECT_EQ(scan.chunk(out, 200000, source), 1);
  EXPECT_EQ(scan.chunk(out, 200000, source), 2);
  std::fclose(out);
}

TEST_F(VldpIndex, Version2EntriesAndSizeCheck) {
  const uint64_t size = 0x100000010ull;  // only the low 32 bits are compared
  // Version 2 has an 8-byte header with a 32-bit size, and 32-bit entries. The size 0x100000010 is
  // stored as 0x10, and the entry 0xFFFFFFFF must come back as the 64-bit not_i_picture, not as an
  // offset near 4 GB.
  std::vector<uint8_t> v2 = {2, 1, 0, 0};
  put_le(v2, size & 0xFFFFFFFFu, 4);
  put_le(v2, 0, 4);
  put_le(v2, 0xFFFFFFFFu, 4);
  put_le(v2, 0x10, 4);
  write_file(dir + "/v2.dat", v2);
  frame_index index;
  ASSERT_TRUE(vldp_index::read_dat(dir + "/v2.dat", size, index));
  EXPECT_EQ(index.entries, (std::vector<uint64_t>{0, not_i_picture, 0x10}));
  // One byte more makes the low half 0x11, which no longer matches the stored 0x10.
  EXPECT_FALSE(vldp_index::read_dat(dir + "/v2.dat", size + 1, index));
}

TEST_F(VldpIndex, RefusedFiles) {
  struct row {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> torn = v3_file(1000, {0, not_i_picture});
  // Two entries make 32 bytes; 29 remain, so the last entry has 5 of its 8 bytes.
  torn.resize(torn.size() - 3);
  // Each row is read for a video of 1000 bytes and departs from a good index in the one way its
  // name gives. The last has a whole version 2 header's length, but ends before the 64-bit size of
  // version 3.
  const row rows[] = {
      {"incomplete", v3_file(1000, {0}, 0)},
      {"other size", v3_file(999, {0})},
      {"version 4",
       [] {
         auto b = v3_file(1000, {0});
         b[0] = 4;
         return b;
       }()},
      {"short header", {3, 1, 0, 0, 0}},
      {"torn entry", torn},
      {"entry past the end", v3_file(1000, {0, 5000})},
      {"version 3 of 8 bytes", {3, 1, 0, 0, 0, 0, 0, 0}},
  };
  for (const row& r : rows) {
    write_file(dir + "/r.dat", r.bytes);
    frame_index index;
    // A marker that must survive: a refused file leaves the caller's index as it was, without
    // entries read before the fault was found.
    index.entries = {42};
    EXPECT_FALSE(vldp_index::read_dat(dir + "/r.dat", 1000, index)) << r.what;
    EXPECT_EQ(index.entries, std::vector<uint64_t>{42}) << r.what;
  }
  frame_index index;
  EXPECT_FALSE(vldp_index::read_dat(dir + "/missing.dat", 1000, index));
}

// One entry above the limit. The file is still accepted; the entry beyond 512000 is dropped.
TEST_F(VldpIndex, ReadsAtMost512000Entries) {
  std::vector<uint64_t> entries(512001, not_i_picture);
  entries[0] = 0;
  write_file(dir + "/big.dat", v3_file(1000, entries));
  frame_index index;
  ASSERT_TRUE(vldp_index::read_dat(dir + "/big.dat", 1000, index));
  EXPECT_EQ(index.entries.size(), 512000u);
}

// The index beside a video swaps the extension, and a name too short to have one gives no name.
// The cache name keeps what follows the last slash of either kind, loses just the last extension
// ("clip.one" stays whole) and adds the size in hexadecimal, so that videos of one name but
// different sizes don't share an index.
TEST_F(VldpIndex, Names) {
  EXPECT_EQ(vldp_index::beside_name("/d/x.m2v"), "/d/x.dat");
  EXPECT_EQ(vldp_index::beside_name("ab"), "");
  EXPECT_EQ(vldp_index::cache_name("/d\\sub/clip.one.m2v", 0x1234ab), dir + "/cache/clip.one-1234ab.dat");
  vldp_index::set_cache_dir(nullptr);
  EXPECT_EQ(vldp_index::cache_name("/d/x.m2v", 1), "");
}

TEST_F(VldpIndex, BesideFirstThenCacheThenBuiltIntoTheCache) {
  std::vector<uint8_t> stream;
  add_picture(stream, 1);
  add_picture(stream, 2);
  const std::string video = dir + "/clip.m2v";
  write_file(video, stream);
  // A foreign index beside the video (another size) is passed over and a new one is built.
  write_file(dir + "/clip.dat", v3_file(stream.size() + 1, {0}));
  frame_index index;
  ASSERT_TRUE(vldp_index::obtain(video, stream.size(), memory_stream::source(stream), index));
  EXPECT_EQ(index.entries, (std::vector<uint64_t>{0, not_i_picture}));
  const std::string cached = vldp_index::cache_name(video, stream.size());
  EXPECT_TRUE(fs::exists(cached));
  // A good index beside the video wins over the cache.
  write_file(dir + "/clip.dat", v3_file(stream.size(), {0, 0}));
  ASSERT_TRUE(vldp_index::obtain(video, stream.size(), memory_stream::source(stream), index));
  // Scanning this stream would mark the second picture as not_i_picture, so {0, 0} can only have
  // come from the file beside the video.
  EXPECT_EQ(index.entries, (std::vector<uint64_t>{0, 0}));
  // No cache folder and nothing beside: no index.
  fs::remove(dir + "/clip.dat");
  vldp_index::set_cache_dir("");
  EXPECT_FALSE(vldp_index::obtain(video, stream.size(), memory_stream::source(stream), index));
}

TEST_F(VldpIndex, AnIndexReadAgainIsAnnouncedOnce) {
  test_log::log_capture capture(plog::info);
  std::vector<uint8_t> stream;
  add_picture(stream, 1);
  const std::string video = dir + "/again.m2v";
  write_file(video, stream);
  write_file(dir + "/again.dat", v3_file(stream.size(), {0}));
  frame_index index;
  // Each open reads the file again, but the log line is written for the first alone.
  for (int open = 0; open < 3; ++open)
    ASSERT_TRUE(vldp_index::obtain(video, stream.size(), memory_stream::source(stream), index));
  EXPECT_EQ(test_log::logged_count("frame index " + dir + "/again.dat"), 1u);
  vldp_index::reset();  // the next run announces it again
  ASSERT_TRUE(vldp_index::obtain(video, stream.size(), memory_stream::source(stream), index));
  EXPECT_EQ(test_log::logged_count("frame index " + dir + "/again.dat"), 2u);
}

TEST_F(VldpIndex, GeneratedDiscIndexHasAnIPictureEveryGroup) {
  std::string error;
  auto disc = test_media::disc_in_cache(test_media::silent_disc("vldpindex", 176, 144, {{0, 30}}), error);
  ASSERT_TRUE(disc) << error;
  const std::vector<uint8_t> bytes = read_file(disc->video_files[0]);
  frame_index index;
  const std::string dat = dir + "/cache/gen.dat";
  ASSERT_TRUE(vldp_index::build_dat(dat, bytes.size(), memory_stream::source(bytes)));
  ASSERT_TRUE(vldp_index::read_dat(dat, bytes.size(), index));
  ASSERT_EQ(index.entries.size(), 30u);
  for (size_t i = 0; i < index.entries.size(); ++i) {
    if (i % 12 == 0) {
      ASSERT_NE(index.entries[i], not_i_picture) << i;
      // The offset points at the first byte of the start code 00 00 01 00, so the picture code
      // itself is three bytes on.
      EXPECT_EQ(bytes[index.entries[i] + 3], 0x00);
      EXPECT_EQ(bytes[index.entries[i] + 2], 0x01);
    } else {
      EXPECT_EQ(index.entries[i], not_i_picture) << i;
    }
  }
}

// Where a search starts: the I picture at or before the target, or the one before that when the
// target is the I picture itself or one or two pictures after it.
TEST(VldpSearchStart, WalksBackToTheIPictureTheTargetNeeds) {
  const uint64_t n = not_i_picture;
  frame_index index;
  index.entries = {0, n, n, n, n, 500, n, n, n, n, 900, n};
  struct search_case {
    uint64_t position, entry;
    uint32_t passed_over;
  };
  const search_case cases[] = {
      {0, 0, 0},   // frame 0: no walk
      {3, 0, 3},   // three after an I picture: from that one
      {4, 0, 4},
      {5, 0, 5},   // an I picture: from the one before
      {6, 0, 6},   // one after
      {7, 0, 7},   // two after
      {8, 5, 3},   // three after
      {10, 5, 5},
      {11, 5, 6},
      {1, 0, 1},   // the walk stops at entry 0
  };
  for (const search_case& c : cases) {
    const vldp_index::search_start start = vldp_index::find_search_start(index, c.position);
    EXPECT_EQ(start.entry, c.entry) << c.position;
    EXPECT_EQ(start.passed_over, c.passed_over) << c.position;
  }
  // A stream that does not begin with an I picture: the walk ends at entry 0 all the same.
  index.entries = {n, n, n, n};
  const vldp_index::search_start start = vldp_index::find_search_start(index, 3);
  EXPECT_EQ(start.entry, 0u);
  EXPECT_EQ(start.passed_over, 3u);
}

}  // namespace
