// The built-in files: every name present once and in order, and every file readable by the loader
// that will read it, with the format and size its reader expects.
#include "frontend/asset_table.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl3.h"

namespace {

// Checks the built-in file table against a list of expected names, types and sizes. One test
// compares the two row by row, and the picture, WAV and Ogg tests then look each file up by name
// and decode it straight from memory with SDL or vorbisfile. The remaining tests convert
// particular pictures to RGBA and count or sample pixels, because drawing code that cuts cells out
// of a sheet depends on where each cell lies and which colours it holds. The tests share no
// mutable state, so they can run in any order.
enum class kind { bmp, png, wav, ogg };

// The meaning of a and b follows the type: {bmp, 1536, 13} is 1536 pixels wide and 13 high, while
// {ogg, 2, 44100} is two channels at 44100 Hz.
struct expectation {
  const char* name;
  kind type;
  int a, b;  // pictures: width, height; sounds: channels (0: mono or stereo), rate
};

// Zero can serve as the marker because the WAV test, on seeing it, accepts one or two channels and
// never compares the value with a decoded count.
constexpr int any_channels = 0;

// In table order. Picture sizes are those the video code cuts or places; samples are 16-bit
// 44100 Hz; soundtrack-style Ogg files are stereo 44100 Hz.
const expectation expected[] = {
    {"pics/ConsoleFont.bmp", kind::bmp, 1536, 13},
    {"pics/annunoff.png", kind::png, 30, 30},
    {"pics/annunon.png", kind::png, 30, 30},
    {"pics/cadet.bmp", kind::bmp, 152, 19},
    {"pics/captain.bmp", kind::bmp, 152, 19},
    {"pics/credits.bmp", kind::bmp, 106, 20},
    {"pics/ldp1450font.bmp", kind::bmp, 828, 16},
    {"pics/led0.bmp", kind::bmp, 40, 53},
    {"pics/led1.bmp", kind::bmp, 40, 53},
    {"pics/led10.bmp", kind::bmp, 40, 53},
    {"pics/led11.bmp", kind::bmp, 40, 53},
    {"pics/led12.bmp", kind::bmp, 40, 53},
    {"pics/led13.bmp", kind::bmp, 40, 53},
    {"pics/led14.bmp", kind::bmp, 40, 53},
    {"pics/led15.bmp", kind::bmp, 40, 53},
    {"pics/led16.bmp", kind::bmp, 40, 53},
    {"pics/led17.bmp", kind::bmp, 40, 53},
    {"pics/led2.bmp", kind::bmp, 40, 53},
    {"pics/led3.bmp", kind::bmp, 40, 53},
    {"pics/led4.bmp", kind::bmp, 40, 53},
    {"pics/led5.bmp", kind::bmp, 40, 53},
    {"pics/led6.bmp", kind::bmp, 40, 53},
    {"pics/led7.bmp", kind::bmp, 40, 53},
    {"pics/led8.bmp", kind::bmp, 40, 53},
    {"pics/led9.bmp", kind::bmp, 40, 53},
    {"pics/lives.bmp", kind::bmp, 66, 20},
    {"pics/offcadet.bmp", kind::bmp, 220, 40},
    {"pics/offcaptain.bmp", kind::bmp, 220, 40},
    {"pics/offspaceace.bmp", kind::bmp, 220, 40},
    {"pics/oncadet.bmp", kind::bmp, 220, 40},
    {"pics/oncaptain.bmp", kind::bmp, 220, 40},
    {"pics/onspaceace.bmp", kind::bmp, 220, 40},
    {"pics/overlayleds1.bmp", kind::bmp, 136, 13},
    {"pics/overlayleds2.bmp", kind::bmp, 136, 13},
    {"pics/player1.bmp", kind::bmp, 206, 20},
    {"pics/player2.bmp", kind::bmp, 206, 20},
    {"pics/spaceace.bmp", kind::bmp, 152, 30},
    {"pics/time.bmp", kind::bmp, 70, 20},
    {"pics/tqkeys.png", kind::png, 1000, 400},
    {"sound/ab_alarm1.wav", kind::wav, any_channels, 44100},
    {"sound/ab_alarm2.wav", kind::wav, any_channels, 44100},
    {"sound/ab_alarm3.wav", kind::wav, any_channels, 44100},
    {"sound/ab_alarm4.wav", kind::wav, any_channels, 44100},
    {"sound/ab_enemy.wav", kind::wav, any_channels, 44100},
    {"sound/ab_fire.wav", kind::wav, any_channels, 44100},
    {"sound/ab_ship.wav", kind::wav, any_channels, 44100},
    {"sound/bl_shot.wav", kind::wav, any_channels, 44100},
    {"sound/cliff_correct.wav", kind::wav, any_channels, 44100},
    {"sound/cliff_startup.wav", kind::wav, any_channels, 44100},
    {"sound/cliff_wrong.wav", kind::wav, any_channels, 44100},
    {"sound/dl2_bad.wav", kind::wav, any_channels, 44100},
    {"sound/dl2_coin1.wav", kind::wav, any_channels, 44100},
    {"sound/dl2_coin2.wav", kind::wav, any_channels, 44100},
    {"sound/dl2_coin3.wav", kind::wav, any_channels, 44100},
    {"sound/dl2_coin4.wav", kind::wav, any_channels, 44100},
    {"sound/dl2_error.wav", kind::wav, any_channels, 44100},
    {"sound/dl2_good.wav", kind::wav, any_channels, 44100},
    {"sound/dl2_tic.wav", kind::wav, any_channels, 44100},
    {"sound/dl2_toc.wav", kind::wav, any_channels, 44100},
    {"sound/dl2_warble.wav", kind::wav, any_channels, 44100},
    {"sound/dl2_warn.wav", kind::wav, any_channels, 44100},
    {"sound/dl_accept.wav", kind::wav, any_channels, 44100},
    {"sound/dl_buzz.wav", kind::wav, any_channels, 44100},
    {"sound/dl_credit.wav", kind::wav, any_channels, 44100},
    {"sound/esh_beep.wav", kind::wav, any_channels, 44100},
    {"sound/gp_count.wav", kind::wav, any_channels, 44100},
    {"sound/gp_crash.wav", kind::wav, any_channels, 44100},
    {"sound/gp_engine1.wav", kind::wav, any_channels, 44100},
    {"sound/gp_engine2.wav", kind::wav, any_channels, 44100},
    {"sound/gp_roar.wav", kind::wav, any_channels, 44100},
    {"sound/gp_signal.wav", kind::wav, any_channels, 44100},
    {"sound/gp_tires.wav", kind::wav, any_channels, 44100},
    {"sound/gr_alarm1.wav", kind::wav, any_channels, 44100},
    {"sound/gr_alarm2.wav", kind::wav, any_channels, 44100},
    {"sound/gr_alarm3.wav", kind::wav, any_channels, 44100},
    {"sound/gr_alarm4.wav", kind::wav, any_channels, 44100},
    {"sound/gr_attack.wav", kind::wav, any_channels, 44100},
    {"sound/gr_cannon.wav", kind::wav, any_channels, 44100},
    {"sound/gr_fire.wav", kind::wav, any_channels, 44100},
    {"sound/gr_mineon.wav", kind::wav, any_channels, 44100},
    {"sound/grumble.wav", kind::wav, 2, 44100},  // always played as stereo
    {"sound/mach3-01.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-02.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-03.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-04.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-05.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-06.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-07.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-08.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-09.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-11.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-13.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-15.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-19.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-20.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-22.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-33.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-34.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-35.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-36.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-37.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-39.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-40.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-41.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-42.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-43.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-45.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-49.ogg", kind::ogg, 2, 44100},
    {"sound/mach3-null.ogg", kind::ogg, 2, 44100},
    {"sound/saveme.wav", kind::wav, any_channels, 44100},
    {"sound/sd_coin.wav", kind::wav, any_channels, 44100},
    {"sound/sd_fail.wav", kind::wav, any_channels, 44100},
    {"sound/sd_succeed.wav", kind::wav, any_channels, 44100},
    {"sound/sda_success_hi.wav", kind::wav, any_channels, 44100},
    {"sound/sda_success_lo.wav", kind::wav, any_channels, 44100},
};

// Derived from the array, so the loops follow the list by themselves.
constexpr size_t expected_count = sizeof expected / sizeof expected[0];
// Adding or removing a row above stops the build until this number is changed too, so the list
// cannot shrink unnoticed.
static_assert(expected_count == 115);

// Counts up to the row whose name is null. The table carries no length of its own, so without that
// last row the loop would run past the end.
size_t table_rows() {
  size_t n = 0;
  while (lr_asset_table[n].name != nullptr) ++n;
  return n;
}

// Linear search by exact, case-sensitive name, stopping at the null-name row. An unknown name
// gives nullptr, which callers check before they use the row.
const lr_asset* find(const std::string& name) {
  for (const lr_asset* row = lr_asset_table; row->name != nullptr; ++row)
    if (name == row->name) return row;
  return nullptr;
}

// The stream reads the table's bytes in place and does not own them. Each caller hands it to an
// SDL loader with a free-source argument of 1, so the loader closes it whether or not decoding
// succeeds.
SDL_RWops* open_row(const lr_asset& row) { return SDL_RWFromConstMem(row.data, static_cast<int>(row.size)); }

// Lets unique_ptr release surfaces through SDL, which allocated them; plain delete would be wrong
// for them. An ASSERT that leaves a test early therefore still frees its picture.
struct surface_deleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using surface_ptr = std::unique_ptr<SDL_Surface, surface_deleter>;

// Picks the decoder from the name's extension, not from the content. The result is null when
// decoding fails, and SDL_GetError then holds the reason.
surface_ptr load_picture(const lr_asset& row) {
  const std::string name = row.name;
  // The length test comes first because size() - 4 is unsigned and would wrap for a shorter name.
  // For "pics/tqkeys.png", 15 characters long, the comparison starts at index 11.
  const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
  return surface_ptr(png ? IMG_Load_RW(open_row(row), 1) : SDL_LoadBMP_RW(open_row(row), 1));
}

// Pictures are read back as plain RGBA so pixel checks do not depend on the stored depth.
surface_ptr load_rgba(const char* name) {
  // An unknown name and a picture that will not decode both come back as null, so a single ASSERT
  // in the caller covers both.
  const lr_asset* row = find(name);
  if (!row) return nullptr;
  surface_ptr loaded = load_picture(*row);
  if (!loaded) return nullptr;
  // The conversion makes a new surface; the one first loaded is freed when this function returns.
  return surface_ptr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Valid only for surfaces from load_rgba: it assumes four bytes a pixel, stored in the order R, G,
// B, A. Rows are stepped by pitch, since SDL may pad them beyond width times 4. Coordinates are
// not checked, so they must lie inside the picture.
SDL_Color pixel(SDL_Surface* s, int x, int y) {
  const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
  return SDL_Color{p[0], p[1], p[2], p[3]};
}

// Alpha takes part in the comparison, so a transparent pixel never equals one of the opaque
// colours below.
bool same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Counts exact matches in the rectangle, with its right and bottom edges excluded. The rectangle
// is not clipped, so it must fit inside the surface.
int count_pixels(SDL_Surface* s, SDL_Rect r, SDL_Color c) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x)
      if (same(pixel(s, x, y), c)) ++n;
  return n;
}

// The read position for one Ogg file in memory. It must outlive the decoder that was given its
// address.
struct memory_reader {
  const lr_asset* row;
  size_t at = 0;
};

// An fread-style callback for vorbisfile. It copies what was asked for or what is left, whichever
// is less: with 100 bytes left, a request for 4096 items of size 1 returns 100, and the next call
// returns 0, which the decoder takes as the end of the data.
size_t read_memory(void* dest, size_t size, size_t count, void* source) {
  auto* m = static_cast<memory_reader*>(source);
  const size_t n = std::min(size * count, static_cast<size_t>(m->row->size) - m->at);
  std::memcpy(dest, m->row->data + m->at, n);
  m->at += n;
  // The result counts items, not bytes; the test keeps a zero item size from dividing by zero.
  return size ? n / size : 0;
}

// Compared exactly, channel by channel. The grey is not neutral: its red is 80 and its green and
// blue are 74.
const SDL_Color black{0, 0, 0, 255}, white{255, 255, 255, 255}, magenta{255, 0, 255, 255}, grey{80, 74, 74, 255};

TEST(AssetTable, HoldsEveryNameOnceInOrderThenANullRow) {
  // Has to stop the test when it fails, because the loop below indexes the table by the expected
  // count and could otherwise read beyond a shorter table.
  ASSERT_EQ(table_rows(), expected_count);
  std::set<std::string> seen;
  for (size_t i = 0; i < expected_count; ++i) {
    const lr_asset& row = lr_asset_table[i];
    EXPECT_STREQ(row.name, expected[i].name) << "row " << i;
    // insert() reports false in its second member when the name is already in the set, so a
    // repeated row is named in the failure.
    EXPECT_TRUE(seen.insert(row.name).second) << "duplicate " << row.name;
    EXPECT_NE(row.data, nullptr) << row.name;
    EXPECT_GT(row.size, 0u) << row.name;
  }
  // The row after the last file must be empty in its data and size as well as its name.
  EXPECT_EQ(lr_asset_table[expected_count].data, nullptr);
  EXPECT_EQ(lr_asset_table[expected_count].size, 0u);
}

TEST(AssetTable, PicturesLoadWithTheirReadersAtTheirSizes) {
  for (const expectation& e : expected) {
    // The list mixes all types, so each format test skips the rows that belong to the others.
    if (e.type != kind::bmp && e.type != kind::png) continue;
    const lr_asset* row = find(e.name);
    ASSERT_NE(row, nullptr) << e.name;
    // The loaders dispatch on content; the signature must match the name's extension.
    const bool png_signature = row->size >= 8 && std::memcmp(row->data, "\x89PNG\r\n\x1a\n", 8) == 0;
    // Each size check comes before its memcmp, so a file shorter than the signature fails the test
    // instead of being read past its end.
    const bool bmp_signature = row->size >= 2 && std::memcmp(row->data, "BM", 2) == 0;
    EXPECT_TRUE(e.type == kind::png ? png_signature : bmp_signature) << e.name;
    surface_ptr s = load_picture(*row);
    // Ends the test on failure, since the size checks below dereference the surface.
    ASSERT_TRUE(s) << e.name << ": " << SDL_GetError();
    EXPECT_EQ(s->w, e.a) << e.name;
    EXPECT_EQ(s->h, e.b) << e.name;
  }
}

TEST(AssetTable, WavSamplesAre16BitAt44100HzMonoOrStereo) {
  for (const expectation& e : expected) {
    if (e.type != kind::wav) continue;
    const lr_asset* row = find(e.name);
    ASSERT_NE(row, nullptr) << e.name;
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    // SDL allocates the sample buffer and fills in spec and length; the closing SDL_FreeWAV gives
    // the buffer back.
    ASSERT_NE(SDL_LoadWAV_RW(open_row(*row), 1, &spec, &data, &length), nullptr) << e.name << ": " << SDL_GetError();
    // SDL's code for signed 16-bit little-endian samples.
    EXPECT_EQ(spec.format, 0x8010) << e.name;
    EXPECT_EQ(spec.freq, e.b) << e.name;
    if (e.a == any_channels)
      EXPECT_TRUE(spec.channels == 1 || spec.channels == 2) << e.name;
    else
      EXPECT_EQ(spec.channels, e.a) << e.name;
    EXPECT_GT(length, 0u) << e.name;
    // The data must end on a whole frame: 2 bytes a sample make 2 bytes for mono and 4 for stereo,
    // so a stereo length of 4002 would fail.
    EXPECT_EQ(length % (2u * spec.channels), 0u) << e.name;
    SDL_FreeWAV(data);
  }
}

TEST(AssetTable, OggSoundsDecodeAsStereoAt44100Hz) {
  for (const expectation& e : expected) {
    if (e.type != kind::ogg) continue;
    const lr_asset* row = find(e.name);
    ASSERT_NE(row, nullptr) << e.name;
    memory_reader reader{row};
    OggVorbis_File vf;
    // Only reading is supplied. Without a seek callback vorbisfile treats the source as a plain
    // stream and reads it front to back, and without a close callback ov_clear leaves the memory
    // alone.
    const ov_callbacks callbacks{read_memory, nullptr, nullptr, nullptr};
    ASSERT_EQ(ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks), 0) << e.name;
    // The -1 asks for the stream section currently being decoded.
    const vorbis_info* info = ov_info(&vf, -1);
    ASSERT_NE(info, nullptr) << e.name;
    EXPECT_EQ(info->channels, e.a) << e.name;
    EXPECT_EQ(info->rate, e.b) << e.name;
    char pcm[4096];
    int section = 0;
    // The loop decodes the whole file as signed 16-bit little-endian samples and adds up bytes. It
    // stops at 0, the normal end, or at a negative error code, and got keeps that value so the
    // check below can tell the two apart.
    long total = 0, got = 0;
    while ((got = ov_read(&vf, pcm, sizeof pcm, 0, 2, 1, &section)) > 0) total += got;
    EXPECT_EQ(got, 0) << e.name << " ends in a decoding error";
    EXPECT_GT(total, 0) << e.name;
    ov_clear(&vf);
  }
}

TEST(AssetTable, ConsoleFontIsWhiteGlyphsOnMagentaInCodeOrder) {
  surface_ptr font = load_rgba("pics/ConsoleFont.bmp");
  ASSERT_TRUE(font);
  // Glyphs stand side by side, 6 pixels apart, at their character code: 'A' is 65, so its cell
  // starts at x = 390. The width of 1536 holds 256 of them.
  const auto glyph = [](int code) { return SDL_Rect{6 * code, 0, 6, 13}; };
  EXPECT_EQ(count_pixels(font.get(), glyph(' '), magenta), 6 * 13);
  // Samples a capital, a letter with a descender, a digit, a symbol and one code above ASCII,
  // which would show a sheet that is shifted or cut short.
  for (int code : {int{'A'}, int{'g'}, int{'0'}, int{'~'}, 0xE9}) {
    const int ink = count_pixels(font.get(), glyph(code), white);
    EXPECT_GT(ink, 4) << "glyph " << code;
    // White and magenta together must fill all 78 pixels of the cell, so a smoothed edge in any
    // other colour fails.
    EXPECT_EQ(ink + count_pixels(font.get(), glyph(code), magenta), 6 * 13)
        << "glyph " << code << " has a third colour";
  }
}

TEST(AssetTable, OverlayStripsHoldSeventeenCellsInTheirRecolourableColours) {
  for (const char* name : {"pics/overlayleds1.bmp", "pics/overlayleds2.bmp"}) {
    surface_ptr strip = load_rgba(name);
    ASSERT_TRUE(strip) << name;
    // Only the second strip may contain grey, and the digit in its name tells it apart.
    const bool with_unlit = std::string(name).find('2') != std::string::npos;
    const SDL_Rect all{0, 0, strip->w, strip->h};
    // The three counts must add up to the whole area, 136 x 13 = 1768 pixels, so one pixel of
    // another colour is enough to fail.
    EXPECT_EQ(count_pixels(strip.get(), all, black) + count_pixels(strip.get(), all, white) +
                  count_pixels(strip.get(), all, grey),
              strip->w * strip->h)
        << name;
    EXPECT_EQ(count_pixels(strip.get(), all, grey) > 0, with_unlit) << name;
    // A cell is 8 pixels wide and starts at 8 times its code: 64 for the eight, 8 for the one and
    // 120 for the blank. Seventeen cells make the width of 136.
    const SDL_Rect eight{8 * 8, 0, 8, 13}, one{8 * 1, 0, 8, 13}, blank{8 * 15, 0, 8, 13};
    // An eight lights more segments than a one, so this fails if those two cells are swapped or
    // hold the same picture.
    EXPECT_GT(count_pixels(strip.get(), eight, white), count_pixels(strip.get(), one, white)) << name;
    EXPECT_EQ(count_pixels(strip.get(), blank, white), 0) << name;
  }
}

TEST(AssetTable, LedDigitsAreRedOnBlack) {
  // Codes run from 0 to 17 inclusive, one picture for each.
  for (int code = 0; code <= 17; ++code) {
    const std::string name = "pics/led" + std::to_string(code) + ".bmp";
    surface_ptr digit = load_rgba(name.c_str());
    ASSERT_TRUE(digit) << name;
    EXPECT_TRUE(same(pixel(digit.get(), 0, 0), black)) << name;
    int red = 0;
    for (int y = 0; y < digit->h; ++y)
      for (int x = 0; x < digit->w; ++x) {
        const SDL_Color c = pixel(digit.get(), x, y);
        // The limits leave room for shades of red, unlike the exact comparisons used for the other
        // pictures.
        if (c.r > 200 && c.g < 60 && c.b < 60) ++red;
      }
    EXPECT_EQ(red > 0, code != 15) << name;  // 15 is the blank digit
  }
}

TEST(AssetTable, PlayerCharactersSitInTheirCells) {
  surface_ptr font = load_rgba("pics/ldp1450font.bmp");
  ASSERT_TRUE(font);
  // Cells are 16 pixels square and addressed by their left edge. From 'A' at 368, 25 steps of 16
  // lead to 'Z' at 768, with the blank at 784 and the cursor at 800.
  const auto cell = [](int x) { return SDL_Rect{x, 0, 16, 16}; };
  EXPECT_EQ(count_pixels(font.get(), cell(784), black), 16 * 16) << "the blank cell";
  for (int x : {176, 368, 768, 800})  // '0', 'A', 'Z', the cursor
    EXPECT_GT(count_pixels(font.get(), cell(x), white), 10) << "cell at " << x;
}

TEST(AssetTable, AnnunciatorLampsHaveATransparentSurround) {
  for (const char* name : {"pics/annunoff.png", "pics/annunon.png"}) {
    surface_ptr lamp = load_rgba(name);
    ASSERT_TRUE(lamp) << name;
    // The corner must be fully transparent and the middle of the 30 x 30 picture fully opaque;
    // RGBA conversion keeps the alpha stored in the PNG.
    EXPECT_EQ(pixel(lamp.get(), 0, 0).a, 0) << name;
    EXPECT_EQ(pixel(lamp.get(), 15, 15).a, 255) << name;
  }
}

}  // namespace
