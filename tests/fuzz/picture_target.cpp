// Pictures, through the engine's media loaders and then through the video module's first uses of
// what they give: the input (after two bytes of settings) is the picture file. It is written as
// every picture the display set-up loads from "pics/" (the overlay LED strip, recoloured; the
// LDP-1450 characters; a panel digit; the keyboard picture; the console font), the display is set
// up (pictures turned into the overlay's format, the keyboard scaled onto it) and drawn on, and the
// file is also loaded as a script's picture (handed to the overlay), as a PNG, as an animation and
// as a script's sprite would be (from the file and from its bytes, each picture turned and zoomed).
//
// Byte 0: bit 0 keeps the LED strip's colours, bit 1 shows the keyboard, bit 2 picks the first strip
// set, bit 3 an 8-bit overlay, bit 4 border clip, bit 5 the full rectangle, bit 6 a scoreboard
// panel. Byte 1: the first LED cell drawn; its low bits also pick the LDP-1450 text.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "support/leak_check_pause.h"
#include "ground/home_paths.h"
#include "ground/quit_flag.h"
#include "script/rotozoom.h"
#include "startup/media_loaders.h"
#include "scoreboard/led_drawing.h"
#include "video/overlay.h"
#include "video/pictures.h"
#include "video/text_drawing.h"
#include "video/video_flags.h"
#include "scoreboard/scoreboard_reset.h"
#include "video/video_reset.h"
#include "video/video_settings.h"

namespace fuzz {
namespace {

// A script's picture at most this large reaches the overlay (which takes the picture's size).
constexpr int overlay_area_limit = 1024 * 768;

void write_pictures(const uint8_t* data, size_t size) {
  for (const char* name : {"pics/overlayleds1.bmp", "pics/overlayleds2.bmp", "pics/ldp1450font.bmp", "pics/led0.bmp",
                           "pics/tqkeys.png", "pics/ConsoleFont.bmp", "picture"})
    write_file(name, data, size);
}

void set_up_and_draw(uint8_t settings, uint8_t cell) {
  video::set_video_flag(video::VF_SB_OVERLAY_MONO, settings & 1);
  video::set_video_flag(video::VF_TQ_KEYBOARD, settings & 2);
  video::set_overlay_scoreboard_mode(settings & 4 ? 1 : 2);
  video::load_bmps();
  video::display_setup setup;
  setup.overlay_width = 320;
  setup.overlay_height = 240;
  setup.overlay_bpp = settings & 8 ? 8 : 32;
  setup.border_clip = settings & 16;
  setup.full_rect = settings & 32;
  setup.software_scoreboard = settings & 64;
  if (!video::lr_init_display(setup)) return;
  video::draw_led(0, 3, 5, 1);
  const unsigned values[] = {cell, 0u, 9u, cell / 8u};
  video::draw_overlay_leds(values, 4, 20, 30);
  static const char* const lines[] = {"AB&9", "", "\x13Z", "long line of text"};
  std::string line = lines[cell & 3];
  video::draw_singleline_LDP1450(line.data(), 10, 50);
  video::draw_string("Lorvek 0123", 4, 200, video::overlay_surface(), {255, 255, 0, 255}, cell & 1);
}

// What a script does with a picture it loads: hands it to the overlay.
void load_as_script_picture(const char* path) {
  SDL_Surface* picture = load_image_file(path);
  if (!picture) return;
  if (int64_t(picture->w) * picture->h <= overlay_area_limit) video::vid_blit(picture);
  SDL_DestroySurface(picture);
}

// A sprite's rebuild: turned and zoomed, smooth and not, mirrored. Larger pictures are left to the
// size checks alone, to keep each run short.
constexpr int64_t turned_area_limit = 256 * 256;

void turn_as_sprite(SDL_Surface* picture) {
  if (!picture || int64_t(picture->w) * picture->h > turned_area_limit) return;
  for (const double angle : {360.0, 330.0, 0.0005})
    if (SDL_Surface* turned = rotozoomSurfaceXY(picture, angle, angle > 1 ? 1.5 : -0.5, 0.75, angle < 340)) SDL_DestroySurface(turned);
}

// What a script's sprite loaders do with a picture: the file as an animation (every frame turned),
// and the bytes decoded from memory.
void load_as_sprite(const char* path, const uint8_t* data, size_t size) {
  if (IMG_Animation* animation = load_animation_file(path)) {
    for (int i = 0; i < animation->count && i < 4; ++i) turn_as_sprite(animation->frames[i]);
    IMG_FreeAnimation(animation);
  }
  if (SDL_IOStream* stream = SDL_IOFromConstMem(data, size))
    if (SDL_Surface* picture = load_image_stream(stream)) {
      turn_as_sprite(picture);
      SDL_DestroySurface(picture);
    }
}

// Debian's SDL2_image 2.6.3 leaks a few bytes in its SVG reader for some broken files, where no
// caller can free them.
bool is_svg(const uint8_t* data, size_t size) {
  SDL_IOStream* stream = SDL_RWFromConstMem(data, int(std::min<size_t>(size, INT32_MAX)));
  const bool svg = stream && IMG_isSVG(stream);
  if (stream) SDL_RWclose(stream);
  return svg;
}

}  // namespace

int picture(const uint8_t* data, size_t size) {
  cap_media_allocations();
  reader in(data, size);
  const uint8_t settings = in.byte(), cell = in.byte();
  std::optional<leak_check_paused> svg_leaks;
  if (is_svg(in.rest(), in.left())) svg_leaks.emplace();
  write_pictures(in.rest(), in.left());
  home_paths::set_data_dir(scratch());
  video::set_picture_loaders(load_bmp_file, load_image_file);
  set_up_and_draw(settings, cell);

  const std::string path = scratch() + "/picture";
  load_as_script_picture(path.c_str());
  // The PNG reader's library prints a line for every file that is not a PNG: only PNGs go there.
  if (in.left() >= 8 && std::memcmp(in.rest(), "\x89PNG\r\n\x1a\n", 8) == 0)
    if (SDL_Surface* png = load_png_file(path.c_str())) SDL_DestroySurface(png);
  load_as_sprite(path.c_str(), in.rest(), in.left());

  video::video_reset();
  scoreboard_reset();
  home_paths::reset();
  quit_flag_clear();
  drop_log_lines();
  return 0;
}

}  // namespace fuzz
