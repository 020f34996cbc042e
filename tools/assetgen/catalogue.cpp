/*
 * Builds one ordered list that pairs each relative file name with a closure able to write that
 * file. Pictures come first, in a hand-written sequence, followed by one entry per sound recipe.
 * Nothing is drawn or synthesised while the list is built; that happens when the caller invokes an
 * entry's write with a path. Closures that need fonts refer to the caller's font_files, so that
 * object must outlive the list.
 */
#include "catalogue.h"

#include "sound_files.h"
#include "sounds.h"

namespace assetgen {

namespace {

std::vector<catalogue_entry> picture_entries(const font_files& fonts) {
  std::vector<catalogue_entry> list;
  const auto add = [&list](const std::string& name, std::function<bool(const std::string&)> write) {
    list.push_back({"pics/" + name, std::move(write)});
  };
  const auto label = [&fonts](const std::string& text, int w, int h) {
    // The text and sizes are copied because they are gone once label returns. fonts is itself a
    // reference, so the inner closure stays bound to the caller's object after picture_entries has
    // returned.
    return [&fonts, text, w, h](const std::string& path) { return write_label(path, fonts, text, w, h); };
  };
  const auto panel = [&fonts](const std::string& text, bool lit) {
    return [&fonts, text, lit](const std::string& path) { return write_lamp_panel(path, fonts, text, lit); };
  };
  const auto led = [](unsigned code) {
    return [code](const std::string& path) { return write_led_digit(path, code); };
  };

  add("ConsoleFont.bmp", [&fonts](const std::string& path) { return write_console_font(path, fonts); });
  add("annunoff.png", [](const std::string& path) { return write_annunciator(path, false); });
  add("annunon.png", [](const std::string& path) { return write_annunciator(path, true); });
  add("cadet.bmp", label("CADET", 152, 19));
  add("captain.bmp", label("CAPTAIN", 152, 19));
  add("credits.bmp", label("CREDITS", 106, 20));
  add("ldp1450font.bmp", [&fonts](const std::string& path) { return write_ldp1450_font(path, fonts); });
  // The digits sort as text: led0, led1, led10 .. led17, led2 .. led9.
  add("led0.bmp", led(0));
  add("led1.bmp", led(1));
  for (unsigned code = 10; code <= 17; ++code) add("led" + std::to_string(code) + ".bmp", led(code));
  for (unsigned code = 2; code <= 9; ++code) add("led" + std::to_string(code) + ".bmp", led(code));
  add("lives.bmp", label("LIVES", 66, 20));
  add("offcadet.bmp", panel("CADET", false));
  add("offcaptain.bmp", panel("CAPTAIN", false));
  add("offspaceace.bmp", panel("SPACE ACE", false));
  add("oncadet.bmp", panel("CADET", true));
  add("oncaptain.bmp", panel("CAPTAIN", true));
  add("onspaceace.bmp", panel("SPACE ACE", true));
  add("overlayleds1.bmp", [](const std::string& path) { return write_overlay_strip(path, false); });
  add("overlayleds2.bmp", [](const std::string& path) { return write_overlay_strip(path, true); });
  add("player1.bmp", label("PLAYER 1", 206, 20));
  add("player2.bmp", label("PLAYER 2", 206, 20));
  add("spaceace.bmp", label("SPACE ACE", 152, 30));
  add("time.bmp", label("TIME", 70, 20));
  add("tqkeys.png", [&fonts](const std::string& path) { return write_tq_keyboard(path, fonts); });
  return list;
}

// The size test keeps size() - 4 from wrapping on short names, and it makes a bare ".ogg" count as
// no match. The comparison is case-sensitive, so "a.OGG" would be written as WAV.
bool is_ogg(const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0; }

}  // namespace

std::vector<catalogue_entry> catalogue(const font_files& fonts) {
  std::vector<catalogue_entry> list = picture_entries(fonts);
  int serial = 1;
  for (sound_recipe& r : sound_recipes()) {
    // Taken before the recipe is moved into the closure below, which leaves r.recipe in a
    // moved-from state.
    const int channels = r.recipe.channels;
    const bool ogg = is_ogg(r.name);
    // WAV entries use up a number too, so adding a recipe shifts the stream serial of the Ogg
    // files after it.
    const int stream_serial = serial++;
    list.push_back(
        {"sound/" + r.name, [recipe = std::move(r.recipe), channels, ogg, stream_serial](const std::string& path) {
           const std::vector<int16_t> pcm = render(recipe);
           return ogg ? write_ogg(path, pcm, channels, sample_rate, stream_serial)
                      : write_wav(path, pcm, channels, sample_rate);
         }});
  }
  return list;
}

}  // namespace assetgen
