// The decoder's in-memory data source: reads, seeks at and beyond both ends, closing, and reading a
// soundtrack file whole.
#include "ldp/ogg_memory_stream.h"

#include <filesystem>
#include <fstream>

#include "soundtrack_fixture.h"
#include "ground/wrk_file.h"

namespace soundtrack_test {
namespace {

// Checks the decoder's read, seek, tell and close callbacks against a single shared buffer, which
// the memory_stream functions install, replace and release. Each test starts with 100 bytes whose
// values equal their offsets, so a byte read back tells where the read began. The buffer is
// released before the base fixture is torn down, so none is carried into the next test. Tests ask
// for the data pointer at each call, because closing or loading a file changes it.
class MemoryStreamTest : public SoundtrackTest {
 protected:
  void SetUp() override {
    SoundtrackTest::SetUp();
    std::vector<Uint8> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = Uint8(i);
    memory_stream_use_prefetched(std::make_shared<const std::vector<Uint8>>(bytes));
  }
  void TearDown() override {
    memory_stream_release();
    SoundtrackTest::TearDown();
  }
  void* data() { return memory_stream_data(); }
};

TEST_F(MemoryStreamTest, ReadsStopAtTheEnd) {
  Uint8 buffer[64];
  EXPECT_EQ(mmread(buffer, 1, 60, data()), 60u);
  EXPECT_EQ(buffer[59], 59);
  // Only 40 of the 60 bytes asked for are left after the first read, so the count is cut short and
  // the position stops at 100.
  EXPECT_EQ(mmread(buffer, 1, 60, data()), 40u);
  EXPECT_EQ(buffer[0], 60);
  EXPECT_EQ(mmread(buffer, 1, 60, data()), 0u);
  EXPECT_EQ(mmtell(data()), 100);
}

TEST_F(MemoryStreamTest, SeeksWithinTheBufferAndRefusesTheRest) {
  struct seek_case {
    long start;
    int64_t offset;
    int whence;
    int result;
    long position;
  };
  // The end itself is a valid position: from 10, an offset of 90 lands on 100, while 91 is refused
  // and leaves the position at 10. A negative SEEK_SET offset is the odd one: it reports success,
  // logs a line and does not move.
  const seek_case cases[] = {
      {10, 100, SEEK_SET, 0, 100}, {10, 101, SEEK_SET, -1, 10}, {10, -1, SEEK_SET, 0, 10},    {10, -5, SEEK_CUR, 0, 5},
      {10, 90, SEEK_CUR, 0, 100},  {10, 91, SEEK_CUR, -1, 10},  {10, -11, SEEK_CUR, -1, 10},  {10, 0, SEEK_END, 0, 100},
      {10, -100, SEEK_END, 0, 0},  {10, 1, SEEK_END, -1, 10},   {10, -101, SEEK_END, -1, 10}, {10, 0, 7, -1, 10},
  };
  for (const seek_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " whence " << c.whence);
    ASSERT_EQ(mmseek(data(), c.start, SEEK_SET), 0);
    EXPECT_EQ(mmseek(data(), c.offset, c.whence), c.result);
    EXPECT_EQ(mmtell(data()), c.position);
  }
  EXPECT_EQ(count_lines("SEEK_SET used with a negative offset!"), 1);
  Uint8 byte;
  ASSERT_EQ(mmseek(data(), 100, SEEK_SET), 0);
  EXPECT_EQ(mmread(&byte, 1, 1, data()), 0u);
}

TEST_F(MemoryStreamTest, ClosingFreesTheBufferAndNamesAStrangeSource) {
  int other = 0;
  EXPECT_EQ(mmclose(&other), 0);
  EXPECT_EQ(count_lines("datasource != g_bigbuf, this should never happen!"), 1);
  // Even a close given a foreign pointer leaves no buffer, so a new one is installed for the
  // ordinary close.
  EXPECT_EQ(memory_stream_data(), nullptr);
  memory_stream_use_prefetched(std::make_shared<const std::vector<Uint8>>(10, Uint8(1)));
  EXPECT_EQ(mmclose(memory_stream_data()), 0);
  EXPECT_EQ(count_lines("Freeing memory used to store audio stream..."), 1);
}

TEST_F(MemoryStreamTest, AFileIsReadWhole) {
  const std::string path = add_bytes("whole.ogg", std::vector<uint8_t>(3000, 7));
  wrk_file* file = wrk_open(path.c_str(), WRK_READ);
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(memory_stream_read_file(file, "whole.ogg"));
  EXPECT_EQ(memory_stream_size(), 3000u);
  EXPECT_EQ(static_cast<Uint8*>(memory_stream_data())[2999], 7);
}

TEST_F(MemoryStreamTest, AShortReadIsAnError) {
  // The file shrinks between its opening and its reading.
  const std::string path = add_bytes("short.ogg", std::vector<uint8_t>(3000, 7));
  wrk_file* file = wrk_open(path.c_str(), WRK_READ);
  ASSERT_NE(file, nullptr);
  // The file is cut after the open, so 3000 bytes are expected but 1000 arrive.
  std::filesystem::resize_file(path, 1000);
  EXPECT_FALSE(memory_stream_read_file(file, "short.ogg"));
  EXPECT_EQ(count_lines("Could not read the soundtrack short.ogg (1000 of 3000 bytes)"), 1);
  // The fixture's own 100 bytes are gone too after the failed read.
  EXPECT_EQ(memory_stream_data(), nullptr);
}

}  // namespace
}  // namespace soundtrack_test
