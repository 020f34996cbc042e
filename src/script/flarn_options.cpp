// The scripted game's command-line options.
#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ground/log.h"
#include "ground/numtext.h"
#include "ground/paths_basic.h"
#include "ground/wrk_file.h"
#include "machine/cmdline_link.h"
#include "script/flarn.h"

namespace {

// A border option of 1 to 10 is multiplied by 4, so set_border_size gets 4 to 40.
constexpr int max_border = 10, border_scale = 4;
constexpr int max_js_range = 20;
// Both limits are exclusive: a ratio of exactly 100 is refused.
constexpr float max_ratio = 100.0f, max_fvalue = 100000.0f;

bool is(const char* option, const char* name) { return strcasecmp(option, name) == 0; }

// An empty name passes this test, so the caller has to rule it out first. A slash is not among the
// allowed characters, so a name with a directory in it is refused.
bool alt_script_name_is_valid(const std::string& name) {
  // The characters are taken as unsigned because std::isalnum is undefined for negative values,
  // which a plain char can have beyond ASCII.
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '-' && c != '.' && c != '_') return false;
  return true;
}

// A number of "-xratio", "-yratio" or "-fvalue": the system's own scan, narrowed to float.
float option_number() { return float(numtext::to_double(cmdline_link::next_word().c_str())); }

// The value with its digits beyond 1/scale dropped, in float arithmetic.
double cut_to(float value, float scale) { return double(std::trunc(value * scale) / scale); }

}  // namespace

// Sets the overlay defaults once, before the first option is looked at, so that options can
// override them. Without the flag a later option would undo that: "-8bit_overlay" sets the depth
// mode to 0, and the next option would raise it to 1 again.
void flarn::first_option() {
  if (options_seen) return;
  options_seen = true;
  set_overlay_option(1, true);
  set_overlay_full_rect(true);
  overlay_depth_mode |= 1;
}

// A script path that is not empty marks the one allowed script as taken, for "-script" and "-zlua"
// alike. A missing file leaves the path empty.
bool flarn::take_script(const std::string& file) {
  if (!script_path.empty()) {
    printerror("Only one game script or zip may be loaded at a time!");
    return false;
  }
  if (!wrk_file_exists(file.c_str())) {
    printerror(("Game Data file: " + file + " does not exist.").c_str());
    return false;
  }
  script_path = file;
  return true;
}

// False stands both for an option not known here and for a known one whose value was refused.
// Values are drawn with next_word, so each branch must take exactly the words that belong to its
// option.
bool flarn::handle_cmdline_arg(const char* option) {
  first_option();
  if (is(option, "-script")) return take_script(cmdline_link::next_word());
  if (is(option, "-zlua")) {
    zip_mode = true;
    return take_script(cmdline_link::next_word());
  }
  if (is(option, "-usealt") || is(option, "-altscript")) {
    const std::string name = cmdline_link::next_word();
    if (name.empty()) {
      printerror("altscript switch used but no name specified!");
      return false;
    }
    if (!alt_script_name_is_valid(name)) return false;
    alt_script = name;
    return true;
  }
  if (is(option, "-blend_sprites")) {
    printline("Obsolete argument supplied, ignoring...");
    return true;
  }
  if (is(option, "-espath") || is(option, "-retropath")) {
    set_retropath(true);
    return true;
  }
  if (is(option, "-flarndir")) {
    std::string folder = cmdline_link::next_word();
    if (folder.empty()) {
      printerror("flarndir switch used but no flarndir specified!");
      return false;
    }
    if (!path_text_is_valid(folder.c_str(), int(folder.size()))) {
      printerror("FLARN: Invalid path characters specified");
      return false;
    }
    // back() needs a non-empty string, which the test above ensures. "games" becomes "games/",
    // while "games/" stays as it is.
    if (folder.back() != '/') folder += '/';
    flarn_dir = folder;
    set_retropath(true);
    return true;
  }
  if (is(option, "-fullalpha")) {
    // Bit 0 is the default set by first_option. After "-8bit_overlay" the mode is 0, so this
    // option is accepted without effect.
    if (overlay_depth_mode & 1) {
      printline("Enabling a full alpha range in the overlay.");
      // Swaps bit 0 for bit 1: 1 becomes (1 & ~3) | 2 = 2.
      overlay_depth_mode = Uint8((overlay_depth_mode & ~3) | 2);
      set_overlay_option(2, true);
    }
    return true;
  }
  if (is(option, "-8bit_overlay")) {
    set_overlay_option(0, false);
    overlay_depth_mode = 0;
    return true;
  }
  if (is(option, "-nocrosshair")) {
    crosshair = false;
    return true;
  }
  if (is(option, "-border") || is(option, "-sinden")) {
    // Text that is no number reads as 0, which the lower limit of 1 refuses.
    const long size = std::strtol(cmdline_link::next_word().c_str(), nullptr, 10);
    const bool size_ok = size >= 1 && size <= max_border;
    // A bad size does not return at once: the colour word must still be taken, or it would be read
    // as the next option. The result is given at the end.
    if (size_ok) {
      set_border_size(Sint32(size) * border_scale);
      set_manymouse(true);
    } else {
      printerror("FLARN: border out of scope: <1-10>");
    }
    const std::string colour = cmdline_link::next_word();
    // The length is tested first because strchr also finds the terminating zero, so an empty word
    // would otherwise count as a match.
    if (colour.size() != 1 || !std::strchr("wrgbx", colour[0])) {
      printerror("FLARN: invalid border color: w, r, g, b or x");
      return false;
    }
    set_border_color(colour[0]);
    return size_ok;
  }
  if (is(option, "-xratio") || is(option, "-yratio")) {
    const float value = option_number();
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    if (!(value > 0.0f && value < max_ratio)) {
      printerror("FLARN: ratio should be a float");
      return false;
    }
    (is(option, "-xratio") ? xratio : yratio) = cut_to(value, 100.0f);
    return true;
  }
  if (is(option, "-fvalue")) {
    const float value = option_number();
    if (!(value > 0.0f && value < max_fvalue)) {
      printerror("FLARN: -fvalue <value> out of range");
      return false;
    }
    // Three decimals are kept: 2.3456 becomes 2345 / 1000, about 2.345. A value below 0.001 passes
    // the range test but ends as 0.
    fvalue = cut_to(value, 1000.0f);
    return true;
  }
  if (is(option, "-nojoymouse")) {
    printline("Disabling Flarn Joystick mouse actions...");
    joystick_.enabled = false;
    return true;
  }
  if (is(option, "-enable_trace")) {
    trace = true;
    return true;
  }
  if (is(option, "-js_range")) {
    const long range = std::strtol(cmdline_link::next_word().c_str(), nullptr, 10);
    if (range < 1 || range > max_js_range) {
      printerror("FLARN: js_range out of scope: <1-20>");
      return false;
    }
    joystick_.range = Uint8(range);
    return true;
  }
  return false;
}
