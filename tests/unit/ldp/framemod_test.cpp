// The frame modifier's conversion tables for the Space Ace '91 and PAL discs.
#include "ldp/framemod.h"

#include <gtest/gtest.h>

namespace {

struct conversion {
  uint8_t modifier;
  int requested, disc;
};

TEST(FrameMod, Conversions) {
  // Many rows sit on either side of a step in a table, such as 102 giving 151 and 103 giving 1.
  // PAL_DL subtracts 152 but never goes below 1 here, so 152 and 153 both give 1; PAL_DL_SC does
  // the same with 230. PAL_SA_SC lies 79 above PAL_SA: 1043 + 79 = 1122 for frame 1000.
  const conversion rows[] = {
      {FRAMEMOD_SPACEACE91, 0, 1},       {FRAMEMOD_SPACEACE91, 37, 145},      {FRAMEMOD_SPACEACE91, 40, 151},
      {FRAMEMOD_SPACEACE91, 75, 151},    {FRAMEMOD_SPACEACE91, 76, 169},      {FRAMEMOD_SPACEACE91, 81, 175},
      {FRAMEMOD_SPACEACE91, 87, 217},    {FRAMEMOD_SPACEACE91, 90, 121},      {FRAMEMOD_SPACEACE91, 96, 151},
      {FRAMEMOD_SPACEACE91, 99, 145},    {FRAMEMOD_SPACEACE91, 102, 151},     {FRAMEMOD_SPACEACE91, 103, 1},
      {FRAMEMOD_SPACEACE91, 111, 1},     {FRAMEMOD_SPACEACE91, 112, 151},     {FRAMEMOD_SPACEACE91, 139, 151},
      {FRAMEMOD_SPACEACE91, 140, 1},     {FRAMEMOD_SPACEACE91, 145, 145},     {FRAMEMOD_SPACEACE91, 146, 417},
      {FRAMEMOD_SPACEACE91, 1000, 1484}, {FRAMEMOD_SPACEACE91, 10000, 12734}, {FRAMEMOD_PAL_DL, 152, 1},
      {FRAMEMOD_PAL_DL, 153, 1},         {FRAMEMOD_PAL_DL, 1000, 848},        {FRAMEMOD_PAL_SA, 0, 0},
      {FRAMEMOD_PAL_SA, 1000, 1043},     {FRAMEMOD_PAL_SA, 10000, 10427},     {FRAMEMOD_PAL_DL_SC, 230, 1},
      {FRAMEMOD_PAL_DL_SC, 231, 1},      {FRAMEMOD_PAL_DL_SC, 1000, 770},     {FRAMEMOD_PAL_SA_SC, 0, 79},
      {FRAMEMOD_PAL_SA_SC, 1000, 1122},
  };
  for (const conversion& c : rows) {
    set_framemod(c.modifier);
    EXPECT_TRUE(framemod_enabled());
    // The cast prints the modifier as a number, since a stream would write a uint8_t as a
    // character.
    EXPECT_EQ(framemod_convert(c.requested), c.disc) << int(c.modifier) << " " << c.requested;
  }
  // The chosen modifier outlasts the test, so it is cleared for whatever runs next in this
  // process.
  framemod_reset();
}

TEST(FrameMod, RatesAndNone) {
  framemod_reset();
  EXPECT_FALSE(framemod_enabled());
  // Rates are in frames per 1000 seconds, so 29.97 frames a second reads 29970, and 0 means that
  // no modifier is set.
  EXPECT_EQ(get_frame_conversion_fpks(), 0u);
  set_framemod(FRAMEMOD_SPACEACE91);
  EXPECT_EQ(get_frame_conversion_fpks(), 29970u);
  for (uint8_t m : {FRAMEMOD_PAL_DL, FRAMEMOD_PAL_SA, FRAMEMOD_PAL_DL_SC, FRAMEMOD_PAL_SA_SC}) {
    set_framemod(m);
    EXPECT_EQ(get_frame_conversion_fpks(), 25000u);
  }
  EXPECT_STREQ(framemod_selected_message(FRAMEMOD_PAL_DL), "Setting up for the PAL Dragon's Lair disc");
  framemod_reset();
  EXPECT_EQ(get_framemod(), FRAMEMOD_NONE);
}

}  // namespace
