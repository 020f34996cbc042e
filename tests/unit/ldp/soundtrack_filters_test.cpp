// The channel filters: which side of each frame reaches both outputs, and exact byte counts.
#include "ldp/soundtrack_filters.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Writes each sample low byte first whatever the host's byte order: -200 (0xFF38) becomes 38 FF.
std::vector<Uint8> frames_bytes(const std::vector<int16_t>& samples) {
  std::vector<Uint8> bytes;
  for (int16_t s : samples) {
    bytes.push_back(Uint8(s & 0xFF));
    bytes.push_back(Uint8((s >> 8) & 0xFF));
  }
  return bytes;
}

TEST(SoundtrackFilters, EachChoiceOfChannelsGivesItsFrames) {
  struct filter_case {
    bool audio1_off, audio2_off;
    std::vector<int16_t> expected;
  };
  // Two stereo frames, left 100 and 300, right -200 and -400; with audio2 off the left side fills
  // both outputs, giving 100, 100, 300, 300.
  const std::vector<int16_t> input = {100, -200, 300, -400};
  for (const auto& c :
       {filter_case{false, false, {100, -200, 300, -400}}, filter_case{false, true, {100, 100, 300, 300}},
        filter_case{true, false, {-200, -200, -400, -400}}, filter_case{true, true, {0, 0, 0, 0}}}) {
    SCOPED_TRACE(testing::Message() << c.audio1_off << c.audio2_off);
    const auto src = frames_bytes(input);
    // The 0xEE fill shows that the filter itself writes the zeros expected when both sides are
    // off.
    std::vector<Uint8> dest(src.size(), 0xEE);
    soundtrack_filter_for(c.audio1_off, c.audio2_off)(dest.data(), src.data(), int(src.size()));
    EXPECT_EQ(dest, frames_bytes(c.expected));
  }
}

TEST(SoundtrackFilters, OneSideFiltersTouchOnlyWholeFrames) {
  const auto src = frames_bytes({1, 2, 3});  // one frame and half of the next
  for (auto filter : {soundtrack_filter_left, soundtrack_filter_right}) {
    std::vector<Uint8> dest(6, 0xEE);
    filter(dest.data(), src.data(), 6);
    // Bytes 4 and 5 hold the third sample, which has no partner to make a 4-byte frame, so the
    // fill must survive.
    EXPECT_EQ(dest[4], 0xEE);
    EXPECT_EQ(dest[5], 0xEE);
    // Three bytes are less than one frame, so nothing may be written.
    std::vector<Uint8> tiny(3, 0xEE);
    filter(tiny.data(), src.data(), 3);
    EXPECT_EQ(tiny, std::vector<Uint8>(3, 0xEE));
  }
}

}  // namespace
