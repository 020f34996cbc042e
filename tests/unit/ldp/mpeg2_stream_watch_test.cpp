// What the decoder thread reads in the bytes it feeds libmpeg2: the end code, slice rows, and the
// field pictures of progressive sequences, which are rewritten to frame pictures before libmpeg2
// sees them, however the bytes are split into pieces.
#include "ldp/mpeg2_stream_watch.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/log_capture.h"

namespace {

using bytes = std::vector<uint8_t>;

// A sequence header of 48x16 with a sequence extension (progressive or not, 4:2:0), a picture,
// its coding extension with the given structure (1 top field, 2 bottom, 3 frame) and one slice.
bytes stream(bool progressive, uint8_t structure) {
  return {0, 0, 1, 0xB3, 0x03, 0x00, 0x10, 0x24, 0xFF, 0xFF, 0xE0, 0x18,  // sequence header
          0, 0, 1, 0xB5, 0x14, uint8_t(progressive ? 0x8A : 0x82), 0x00, 0x01, 0x00, 0x00,  // its extension
          0, 0, 1, 0x00, 0x00, 0x0F, 0xFF, 0xF8,                            // an I picture
          0, 0, 1, 0xB5, 0x8F, 0xFF, uint8_t(0x00 | structure), 0x00, 0x00,  // its coding extension
          0, 0, 1, 0x01, 0x13, 0xF9};                                       // slice row 1
}
constexpr size_t structure_at = 36;

// User data, then the given bytes.
bytes concat_user_data(const bytes& after) {
  bytes out = {0, 0, 1, 0xB2, 'h', 'i'};
  out.insert(out.end(), after.begin(), after.end());
  return out;
}

// Feeds the stream split after every `piece` bytes; returns what the decoder would be given.
bytes fed(mpeg2_stream_watch& watch, bytes data, size_t piece) {
  for (size_t at = 0; at < data.size(); at += piece)
    watch.feed(data.data() + at, data.data() + std::min(data.size(), at + piece));
  return data;
}

TEST(Mpeg2StreamWatch, FieldPicturesOfProgressiveSequencesBecomeFramePictures) {
  test_log::log_capture log;
  struct row {
    bool progressive;
    uint8_t structure, fed;
  };
  for (const row r : {row{true, 1, 3}, row{true, 2, 3}, row{true, 3, 3}, row{false, 1, 1}, row{false, 2, 2}}) {
    for (size_t piece : {size_t(1), size_t(2), size_t(5), size_t(64)}) {
      mpeg2_stream_watch watch;
      const bytes out = fed(watch, stream(r.progressive, r.structure), piece);
      EXPECT_EQ(out[structure_at] & 3, r.fed) << "progressive " << r.progressive << " structure " << int(r.structure)
                                               << " pieces of " << piece;
      EXPECT_EQ(watch.last_slice_row(), 1u);
      EXPECT_FALSE(watch.ended_with_end_code());
    }
  }
  EXPECT_GE(test_log::logged_count("VLDP : a field picture in a progressive sequence; decoding it as a frame picture"), 1u);
}

TEST(Mpeg2StreamWatch, AnMpeg1SequenceIsProgressive) {
  bytes data = stream(true, 1);
  data.erase(data.begin() + 12, data.begin() + 22);  // no sequence extension
  mpeg2_stream_watch watch;
  const bytes out = fed(watch, data, 3);
  EXPECT_EQ(out[structure_at - 10] & 3, 3);
}

// Sequence extensions that libmpeg2 passes over (a second one, one after the picture has begun,
// one without its marker bit or with chroma format 0) leave a progressive sequence progressive:
// its field pictures are still rewritten. User data between header and extension is allowed.
TEST(Mpeg2StreamWatch, OnlyAnExtensionLibmpeg2TakesMakesASequenceInterlaced) {
  const bytes interlaced_extension = {0, 0, 1, 0xB5, 0x14, 0x82, 0x00, 0x01, 0x00, 0x00};
  bytes no_marker = interlaced_extension;
  no_marker[7] = 0x00;
  bytes no_chroma = interlaced_extension;
  no_chroma[5] = 0x80;
  struct row {
    const char* what;
    size_t at;  // where the extra bytes go into a progressive stream
    bytes extra;
    bool remove_own_extension;
    uint8_t fed;
  };
  const row rows[] = {
      {"second extension", 22, interlaced_extension, false, 3},
      {"after the picture start", 30, interlaced_extension, false, 3},
      {"no marker bit", 12, no_marker, true, 3},
      {"chroma format 0", 12, no_chroma, true, 3},
      {"after user data", 12, concat_user_data(interlaced_extension), true, 1},
  };
  for (const row& r : rows) {
    bytes data = stream(true, 1);
    size_t structure = structure_at;
    if (r.remove_own_extension) {
      data.erase(data.begin() + 12, data.begin() + 22);
      structure -= 10;
    }
    data.insert(data.begin() + long(r.at), r.extra.begin(), r.extra.end());
    structure += r.extra.size();
    for (size_t piece : {size_t(1), size_t(3), size_t(64)}) {
      mpeg2_stream_watch watch;
      EXPECT_EQ(fed(watch, data, piece)[structure] & 3, r.fed) << r.what << ", pieces of " << piece;
    }
  }
}

// An extension cut short by the next start code: the start code is still seen.
TEST(Mpeg2StreamWatch, AStartCodeRightAfterAShortExtensionIsSeen) {
  const bytes data = {0, 0, 1, 0xB5, 0, 0, 1, 0x07, 0x11};
  for (size_t piece : {size_t(1), size_t(64)}) {
    mpeg2_stream_watch watch;
    fed(watch, data, piece);
    EXPECT_EQ(watch.last_slice_row(), 7u) << piece;
  }
}

TEST(Mpeg2StreamWatch, EndCodeSliceRowsAndRestarts) {
  mpeg2_stream_watch watch;
  bytes data = stream(false, 3);
  data.insert(data.end(), {0, 0, 1, 0x05, 0x11, 0, 0, 1, 0x03, 0x22, 0, 0, 1, 0xB7});
  fed(watch, data, 7);
  EXPECT_EQ(watch.last_slice_row(), 5u);
  EXPECT_TRUE(watch.ended_with_end_code());
  // A new picture starts its rows again; a restart forgets the stream, and the sequence with it.
  bytes picture = {0, 0, 1, 0x00, 0x00, 0x0F};
  fed(watch, picture, 2);
  EXPECT_EQ(watch.last_slice_row(), 0u);
  watch.restart();
  EXPECT_FALSE(watch.ended_with_end_code());
  bytes field = {0, 0, 1, 0xB5, 0x8F, 0xFF, 0x01};
  EXPECT_EQ(fed(watch, field, 1)[6] & 3, 3) << "no sequence seen since the restart: progressive";
}

}  // namespace
