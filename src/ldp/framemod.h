// The frame modifier: some games are played from a disc other than the one their board was built
// for (the Space Ace '91 disc, the PAL Dragon's Lair and Space Ace discs and their Software Corner
// editions). The game still asks for frames of its own NTSC disc; this turns each requested frame
// into the frame of the disc in use and names that disc's frame rate.
#pragma once
#include <cstdint>

enum : uint8_t {
  FRAMEMOD_NONE = 0,
  FRAMEMOD_SPACEACE91 = 1,
  FRAMEMOD_PAL_DL = 2,
  FRAMEMOD_PAL_SA = 3,
  FRAMEMOD_PAL_DL_SC = 4,
  FRAMEMOD_PAL_SA_SC = 5,
};

void set_framemod(uint8_t modifier);
uint8_t get_framemod();
bool framemod_enabled();
int framemod_convert(int frame);
// Frames per kilosecond of the disc in use; 0 (with a message) when no modifier is selected.
uint32_t get_frame_conversion_fpks();
int get_frame_offset();
void set_frame_offset(int offset);
// The message the option parser prints when it selects a modifier (empty for FRAMEMOD_NONE).
const char* framemod_selected_message(uint8_t modifier);
// Back to load-time values: no modifier, no offset.
void framemod_reset();
