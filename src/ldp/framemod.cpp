/*
 * Maps a requested frame number to the matching frame of a different pressing of the disc. A
 * selected modifier and a signed offset are the shared state: every conversion adds the offset
 * first and then applies the selected rule. The setters take effect from the next conversion on,
 * and a reset clears both values.
 */
#include "ldp/framemod.h"

#include "ground/log.h"

namespace {
uint8_t selected = FRAMEMOD_NONE;
int32_t frame_offset = 0;

struct fixed_range {
  int first, last, disc_frame;
};

// The opening frames of the Space Ace '91 disc do not follow the linear rule: the attract and
// start-up scenes sit elsewhere on it.
constexpr fixed_range spaceace91_opening[] = {
    {40, 75, 151}, {112, 139, 151}, {37, 39, 145}, {76, 78, 169},   {79, 81, 175},   {82, 87, 217},
    {88, 90, 121}, {91, 96, 151},   {97, 99, 145}, {100, 102, 151}, {142, 145, 145},
};

// Above 145 a linear rule applies, with 0.5 added to round: 146 gives 417. Up to 145 the table
// decides, so 50 gives 151, and a frame in none of its ranges, such as 140, falls back to 1.
int spaceace91(double x) {
  if (x > 145) return static_cast<int>((x / 23.976 + 7.80807717679) * 29.97 + 0.5);
  for (const fixed_range& r : spaceace91_opening)
    if (x >= r.first && x <= r.last) return r.disc_frame;
  return 1;
}

// Shifts by a fixed start and never returns less than 1: with a start of 152, frame 153 gives 1,
// while 152 prints the note and also gives 1.
int pal_offset(double x, double start, const char* note) {
  const double y = x - start;
  if (y < 1) {
    printline("%s", note);
    return 1;
  }
  return static_cast<int>(y);
}
}  // namespace

void set_framemod(uint8_t modifier) { selected = modifier; }
uint8_t get_framemod() { return selected; }
bool framemod_enabled() { return frame_offset != 0 || selected != FRAMEMOD_NONE; }
int get_frame_offset() { return frame_offset; }
void set_frame_offset(int offset) { frame_offset = offset; }

void framemod_reset() {
  selected = FRAMEMOD_NONE;
  frame_offset = 0;
}

int framemod_convert(int frame) {
  // Converting the offset to double before adding keeps the sum from overflowing an int.
  const double x = static_cast<double>(frame_offset) + frame;
  switch (selected) {
    case FRAMEMOD_SPACEACE91: return spaceace91(x);
    case FRAMEMOD_PAL_DL: return pal_offset(x, 152, "NOTE: NTSC frame requested is not available on PAL DL disc");
    case FRAMEMOD_PAL_SA: return static_cast<int>(x * 1.0427093760427095 + 0.5);
    case FRAMEMOD_PAL_DL_SC:
      return pal_offset(x, 230, "NOTE: NTSC frame requested is not available on DL Software Corner disc");
    // The 79.5 is a shift of 79 plus the half that rounds: 1000 gives 1122, against 1043 under the
    // rule without the shift.
    case FRAMEMOD_PAL_SA_SC: return static_cast<int>(x * 1.0427093760427095 + 79.5);
    default: printline("Bug in framemod, unknown frame modifier!"); return static_cast<int>(x);
  }
}

// Returns 0 when no listed modifier is selected, even if an offset is set, so a caller must not
// divide by the result unchecked.
uint32_t get_frame_conversion_fpks() {
  switch (selected) {
    case FRAMEMOD_SPACEACE91: return 29970;
    case FRAMEMOD_PAL_DL:
    case FRAMEMOD_PAL_SA:
    case FRAMEMOD_PAL_DL_SC:
    case FRAMEMOD_PAL_SA_SC: return 25000;
    default: printline("Error in get_frame_conversion_fpks, no frame modifier is enabled"); return 0;
  }
}

const char* framemod_selected_message(uint8_t modifier) {
  switch (modifier) {
    case FRAMEMOD_SPACEACE91: return "Setting to play a Space Ace '91 disc";
    case FRAMEMOD_PAL_DL: return "Setting up for the PAL Dragon's Lair disc";
    case FRAMEMOD_PAL_SA: return "Setting up for the PAL Space Ace disc";
    case FRAMEMOD_PAL_DL_SC: return "Setting up for the PAL Dragon's Lair Software Corner disc";
    case FRAMEMOD_PAL_SA_SC: return "Setting up for the PAL Space Ace Software Corner disc";
    default: return "";
  }
}
