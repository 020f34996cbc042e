// The profiling summary's line on searches and skips.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/profiling.h"
#include "ldp/vldp.h"
#include "ldp/vldp_seek_stats.h"
#include "support/log_capture.h"

namespace {

// The two lists hold one value per search and must be equally long, since the test passes only the
// size of decoded as the count.
struct seek_case {
  const char* name;
  std::vector<float> decoded, shown;
  const char* line;
};

TEST(SeekStatsLine, MedianP90AndMaxOfBothLists) {
  // 12.25 is exact in a float and lies halfway between two printed values; the tie goes to the
  // even digit, hence 12.2.
  const seek_case cases[] = {
      {"one", {12.25f}, {33}, "Searches and skips: 1; target decoded after median 12.2, p90 12.2, max 12.2 ms; "
                              "shown after median 33, p90 33, max 33 ms of game time"},
      // Unsorted: index 5 of ten is the sixth smallest, index 9 the largest.
      {"ten", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {50, 40, 30, 20, 10, 100, 90, 80, 70, 60},
       "Searches and skips: 10; target decoded after median 6.0, p90 10.0, max 10.0 ms; shown after median 60, "
       "p90 100, max 100 ms of game time"},
      {"three", {3, 1, 2}, {17, 34, 17},
       "Searches and skips: 3; target decoded after median 2.0, p90 3.0, max 3.0 ms; shown after median 17, p90 "
       "34, max 34 ms of game time"},
  };
  for (const seek_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lr_seek_stats_line(uint32_t(c.decoded.size()), c.decoded.data(), c.shown.data()), c.line);
  }
  // With a count of zero the line is empty and the null lists are not read.
  EXPECT_EQ(lr_seek_stats_line(0, nullptr, nullptr), "");
}

TEST(SeekStatsLine, MoreSearchesThanKeptReadOnlyTheKeptSamples) {
  // Exactly the kept samples exist; a count above it must not read past them.
  std::vector<float> decoded(vldp_seek_stats_kept, 5.0f), shown(vldp_seek_stats_kept, 20.0f);
  // The largest value sits in the last kept slot, so a maximum of 9.0 shows that this slot is
  // read, while the printed count stays the full 4096 + 1000 = 5096.
  decoded.back() = 9.0f;
  EXPECT_EQ(lr_seek_stats_line(vldp_seek_stats_kept + 1000, decoded.data(), shown.data()),
            "Searches and skips: 5096; target decoded after median 5.0, p90 5.0, max 9.0 ms; shown after median 20, "
            "p90 20, max 20 ms of game time");
}

TEST(ProfilingSummary, ReportsTheSearchesThePlayerMeasured) {
  test_log::log_capture capture(plog::info);
  lr_profile_reset();
  vldp_reset_seek_stats();
  // The shown time is the difference of the two times passed in, 1050 - 1000 = 50. No time is
  // passed for the decoding, so its figure is left out of the check.
  vldp_seek_stats::search_started(1000);
  vldp_seek_stats::picture_prepared();
  vldp_seek_stats::picture_shown(1050);
  lr_profile_report(100, 100, 0);
  EXPECT_TRUE(test_log::logged("Searches and skips: 1; target decoded after median "));
  EXPECT_TRUE(test_log::logged("shown after median 50, p90 50, max 50 ms of game time"));

  // The first report's line has to go, or the check that no search line was logged would find it.
  // The helper thread line proves that the second report was written at all.
  capture.clear();
  vldp_reset_seek_stats();
  lr_profile_report(100, 100, 0);
  EXPECT_TRUE(test_log::logged("Helper thread CPU per frame"));
  EXPECT_FALSE(test_log::logged("Searches and skips"));
  lr_profile_reset();
}

}  // namespace
