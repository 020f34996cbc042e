// The video module's word of option and state bits. Setters elsewhere in the module set and clear
// them; readers test them by name.
#pragma once
#include <cstdint>

namespace video {

enum : uint64_t {
  VF_DISPLAY_READY = 0x1,
  VF_OVERLAY_8BIT = 0x2,
  VF_FULLSCREEN = 0x8,
  VF_SCREENSHOT_REQUEST = 0x10,
  VF_LINEAR_SCALE = 0x20,
  VF_SCANLINES = 0x40,
  VF_OPENGL = 0x80,
  VF_VULKAN = 0x100,
  VF_NOHWACCEL = 0x200,
  VF_VSYNC = 0x400,
  VF_TEARDOWN_WINDOW = 0x800,
  VF_SPLASH = 0x1000,
  VF_LOGOS = 0x2000,
  VF_ALWAYS_ON_TOP = 0x4000,
  VF_GRAB_MOUSE = 0x8000,
  VF_BLANK_BLUE = 0x10000,
  VF_SCREEN_SIZE_SET = 0x20000,
  VF_ROTATED = 0x40000,
  VF_OVERLAY_OWNED = 0x80000,
  VF_OVERLAY_BORDER_CLIP = 0x100000,
  VF_OVERLAY_FULL_RECT = 0x200000,
  VF_ORIGINAL_OVERLAY = 0x400000,
  VF_SB_OVERLAY_MONO = 0x800000,
  VF_OVERLAY_ON_TOP = 0x1000000,
  VF_OVERLAY_BEZEL = 0x2000000,
  VF_FORCE_ASPECT = 0x4000000,
  VF_IGNORE_ASPECT = 0x8000000,
  VF_PRESERVE_ASPECT = 0x10000000,
  VF_BEZEL_SHOWN = 0x40000000,
  VF_BEZEL_PRIORITY = 0x80000000,
  VF_TQ_KEYBOARD = 0x100000000,
  VF_SCORE_DISPLAY = 0x200000000,
  VF_ANNUN_BEZEL = 0x400000000,
  VF_ANNUN_LAMPS = 0x800000000,
  VF_DED_ANNUN_BEZEL = 0x1000000000,
  VF_SCALE_SET = 0x4000000000,
  VF_VERTICAL_SCREEN = 0x8000000000,
};

// VF_VSYNC and VF_SPLASH.
inline constexpr uint64_t video_flags_initial = 0x1400;

uint64_t video_flags();
bool video_flag(uint64_t mask);
void set_video_flag(uint64_t mask, bool on);
void flip_video_flag(uint64_t mask);
// Back to the load-time word.
void video_flags_reset();

}  // namespace video
