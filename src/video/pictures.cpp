/*
 * Loads the scoreboard, overlay and annunciator pictures into two fixed tables and lends them out
 * by index. Each file is located first, then opened through one of two replaceable loader
 * pointers; a failure leaves a null slot, which load_bmps turns into false and the lookups pass
 * on. The tables own their surfaces, so borrowed pointers end with free_bmps. Loading overwrites
 * slots without freeing them, so free_bmps has to come before a repeated load.
 */
#include "video/pictures.h"

#include <array>
#include <cstring>
#include <string>

#include "ground/home_paths.h"
#include "ground/log.h"
#include "ground/wrk_file.h"
#include "video/video_flags.h"
#include "video/video_settings.h"

namespace video {
namespace {

SDL_Surface* sdl_load_bmp(const char* path) { return SDL_LoadBMP(path); }
SDL_Surface* sdl_load_image(const char* path) { return IMG_Load(path); }

// Neither pointer is ever null: set_picture_loaders puts the SDL loader back in place of a null
// argument.
picture_loader load_bmp = sdl_load_bmp;
picture_loader load_image = sdl_load_image;

std::array<SDL_Surface*, led_image_count> led_images{};
std::array<SDL_Surface*, PIC_SLOT_COUNT> video_images{};

// The slots the annunciator lamps fill, in load order; each is looked for in the bezel folder first.
struct bezel_picture {
  int slot;
  const char* name;
};
constexpr bezel_picture kBezelBmps[] = {
    {11, "cadet.bmp"},       {10, "captain.bmp"},    {9, "spaceace.bmp"},     {18, "offcadet.bmp"},
    {17, "offcaptain.bmp"},  {16, "offspaceace.bmp"}, {15, "oncadet.bmp"},    {14, "oncaptain.bmp"},
    {13, "onspaceace.bmp"},
};
constexpr bezel_picture kBezelPngs[] = {{PIC_ANNUN_ON, "annunon.png"}, {PIC_ANNUN_OFF, "annunoff.png"}};
constexpr const char* kLabelBmps[] = {"player1.bmp", "player2.bmp", "lives.bmp", "credits.bmp", "time.bmp"};
// The one slot nothing fills.
constexpr int kUnusedSlot = 12;

// Matching is exact on red, green and blue, so a shade one step off keeps its colour.
constexpr SDL_Color kStripLit = {255, 255, 255, 255}, kStripUnlit = {80, 74, 74, 255};
constexpr SDL_Color kStripLitRed = {200, 13, 13, 255}, kStripUnlitRed = {56, 0, 0, 255};

std::string pics_path(const char* name) { return home_paths::locate_file(std::string("pics/") + name, true); }

// The path itself when a file is there, else the "pics" folder's file.
std::string find_picture(const char* name, bool from_bezel_dir) {
  const std::string path = from_bezel_dir ? get_bezel_path() + "/" + name : std::string(name);
  // The fallback path is not checked here; a picture missing there too shows up as a null from the
  // loader.
  return wrk_file_exists(path.c_str()) ? path : pics_path(name);
}

// The message must contain exactly one %s, which receives the path.
SDL_Surface* load_logged(picture_loader loader, const std::string& path, const char* message) {
  SDL_Surface* s = loader(path.c_str());
  if (!s) LOGE(message, path.c_str());
  return s;
}

bool same_rgb(const SDL_Color& a, Uint8 r, Uint8 g, Uint8 b) { return a.r == r && a.g == g && a.b == b; }

// The strip's colour for r, g, b: lit white turns red, unlit grey dark red, anything else stays.
const SDL_Color* strip_red(Uint8 r, Uint8 g, Uint8 b) {
  if (same_rgb(kStripLit, r, g, b)) return &kStripLitRed;
  if (same_rgb(kStripUnlit, r, g, b)) return &kStripUnlitRed;
  return nullptr;
}

// At most 4 bytes fit in value. Starting from zero keeps the upper byte of a 3-byte pixel defined.
Uint32 read_pixel(const Uint8* p, int bytes) {
  Uint32 value = 0;
  std::memcpy(&value, p, std::size_t(bytes));  // little-endian host: the low bytes hold the pixel
  return value;
}

void write_pixel(Uint8* p, int bytes, Uint32 value) { std::memcpy(p, &value, std::size_t(bytes)); }

void recolour_pixels(SDL_Surface* s) {
  const int bytes = s->format->BytesPerPixel;
  // A surface that cannot be locked keeps its original colours and is still used.
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  for (int y = 0; y < s->h; ++y) {
    // Rows are stepped by pitch, since a row may be padded beyond its width times the pixel size.
    Uint8* row = static_cast<Uint8*>(s->pixels) + std::size_t(y) * std::size_t(s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint8* p = row + std::size_t(x) * std::size_t(bytes);
      Uint8 r, g, b, a;
      SDL_GetRGBA(read_pixel(p, bytes), s->format, &r, &g, &b, &a);
      if (const SDL_Color* red = strip_red(r, g, b)) write_pixel(p, bytes, SDL_MapRGBA(s->format, red->r, red->g, red->b, a));
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

// An indexed strip keeps its pixels; its palette entries change colour instead.
void recolour_palette(SDL_Palette* palette) {
  for (int i = 0; i < palette->ncolors; ++i) {
    SDL_Color& c = palette->colors[i];
    // An entry of 80, 74, 74 becomes 56, 0, 0 and keeps its own alpha.
    if (const SDL_Color* red = strip_red(c.r, c.g, c.b)) c = {red->r, red->g, red->b, c.a};
  }
}

// The old surface is destroyed only once the converted one exists, so a failed conversion leaves
// the slot usable in its former format. A null slot is skipped.
void convert_in_place(SDL_Surface*& s, const SDL_PixelFormat* format) {
  if (!s) return;
  SDL_Surface* converted = SDL_ConvertSurface(s, format, 0);
  if (!converted) return;
  SDL_DestroySurface(s);
  s = converted;
  // The key is mapped through the new format, because the pixel value of black belongs to the
  // converted surface.
  SDL_SetColorKey(s, SDL_TRUE, SDL_MapRGB(s->format, 0, 0, 0));
}

template <std::size_t N>
void free_all(std::array<SDL_Surface*, N>& table) {
  for (SDL_Surface*& s : table) {
    if (s) SDL_DestroySurface(s);
    // Clearing the slot lets a second call pass over it and makes the lookups return null.
    s = nullptr;
  }
}

}  // namespace

void set_picture_loaders(picture_loader bmp, picture_loader image) {
  load_bmp = bmp ? bmp : sdl_load_bmp;
  load_image = image ? image : sdl_load_image;
}

SDL_Surface* load_one_bmp(const char* name, bool from_bezel_dir) {
  return load_logged(load_bmp, find_picture(name, from_bezel_dir), "Could not load bitmap: %s");
}

SDL_Surface* load_one_png(const char* name) {
  return load_logged(load_image, find_picture(name, true), "Could not load png: %s");
}

// Bypasses load_logged so that the caller decides how often a miss is reported; have_console_font
// does so once.
SDL_Surface* load_pics_bmp(const char* name) { return load_bmp(pics_path(name).c_str()); }

SDL_Surface* load_led_strip(const char* name) {
  SDL_Surface* s = load_logged(load_bmp, pics_path(name), "Could not load bitmap: %s");
  if (!s || video_flag(VF_SB_OVERLAY_MONO)) return s;
  // With a palette the pixels are only indexes, so changing the matching entries recolours the
  // whole strip without touching or locking pixel memory.
  if (s->format->palette)
    recolour_palette(s->format->palette);
  else
    recolour_pixels(s);
  return s;
}

bool load_bmps() {
  for (int n = 0; n < led_image_count; ++n) led_images[std::size_t(n)] = load_one_bmp(string_printf("led%d.bmp", n).c_str(), false);
  // The slot number itself indexes kLabelBmps, so the order of that list must follow PIC_PLAYER1
  // to PIC_TIME, 0 to 4.
  for (int slot = PIC_PLAYER1; slot <= PIC_TIME; ++slot) video_images[std::size_t(slot)] = load_one_bmp(kLabelBmps[slot], false);
  video_images[PIC_OVERLAY_LEDS] =
      load_led_strip(get_overlay_scoreboard_mode() == 1 ? "overlayleds1.bmp" : "overlayleds2.bmp");
  video_images[PIC_LDP1450_FONT] = load_one_bmp("ldp1450font.bmp", false);
  for (const bezel_picture& p : kBezelBmps) video_images[std::size_t(p.slot)] = load_one_bmp(p.name, true);
  for (const bezel_picture& p : kBezelPngs) video_images[std::size_t(p.slot)] = load_one_png(p.name);

  bool all = true;
  for (SDL_Surface* s : led_images) all = all && s;
  // Slot 12 is exempt because none of the loads above fills it; counting it would make the result
  // false every time.
  for (int slot = 0; slot < PIC_SLOT_COUNT; ++slot) all = all && (slot == kUnusedSlot || video_images[std::size_t(slot)]);
  return all;
}

void free_bmps() {
  free_all(led_images);
  free_all(video_images);
}

// Replaces both surfaces, so a pointer obtained from picture() for either slot must be fetched
// again afterwards.
void convert_overlay_pictures(const SDL_PixelFormat* format) {
  convert_in_place(video_images[PIC_OVERLAY_LEDS], format);
  convert_in_place(video_images[PIC_LDP1450_FONT], format);
}

SDL_Surface* led_image(int code) {
  // Valid codes are 0 to 17; the range test comes before the cast, which would turn a negative
  // code into a huge index.
  return code >= 0 && code < led_image_count ? led_images[std::size_t(code)] : nullptr;
}

SDL_Surface* picture(int slot) { return slot >= 0 && slot < PIC_SLOT_COUNT ? video_images[std::size_t(slot)] : nullptr; }

void pictures_reset() {
  free_bmps();
  set_picture_loaders(nullptr, nullptr);
}

}  // namespace video
