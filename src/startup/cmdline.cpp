/*
 * Turns the command line into settings on the game, the player, video, input, sound and the
 * scoreboards. cmdline_parse resets the option state, loads the words and runs prescans for the
 * options that must be known before the game and player are created. Its main loop then looks each
 * word up in a table, whose actions pull their values from the same word cursor, so the order of
 * those reads is the syntax of an option. Words not in the table go to the game and then to the
 * player. A refused option marks the parse as failed but normally lets it run on, so one run can
 * report several mistakes.
 */
#include "startup/cmdline.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/factory_names.h"
#include "ldp/framemod.h"
#include "ldp/ldp.h"
#include "ldp/ldp_vldp.h"
#include "machine/controls.h"
#include "machine/cpu.h"
#include "machine/input.h"
#include "sound/sound.h"
#include "startup/cmdline_words.h"
#include "startup/factory.h"
#include "ground/home_paths.h"
#include "ground/log.h"
#include "ground/numtext.h"
#include "ground/paths_basic.h"
#include "machine/game.h"
#include "startup/options_state.h"
#include "scoreboard/game_lamps.h"
#include "scoreboard/parallel_port.h"
#include "scoreboard/scoreboard.h"
#include "scoreboard/usb_link.h"
#include "video/video_flags.h"
#include "video/video_settings.h"
#include "video/yuv_buffers.h"

namespace {

// Also the number of entries copied into gamepad_order in the options state, which must have room
// for that many.
constexpr int gamepad_units = 8;
constexpr int max_position = 5120;
constexpr int bezel_path_max = 255;
constexpr double pal_disc_irq_period_ms = 31.42582272;

// Cleared by a prescan before the main loop, so -nomanymouse wins over -manymouse and -grabmouse
// wherever it stands on the line. cmdline_reset raises it again for the next parse.
bool manymouse_allowed = true;

// One option being applied: its word as typed and the parse's running result.
struct option_call {
  // Borrowed from a string that the caller keeps alive, so it is good only while the action runs.
  const char* word;
  // Starts as the result of the options before this one. Actions may only lower it, so that an
  // early failure survives to the end of the parse.
  bool result = true;
  bool stop = false;  // end the parse at once with false

  // Reports the problem and marks the parse as failed without ending it; the options that follow
  // are still applied.
  void refuse(const char* message) {
    printerror(message);
    result = false;
  }
  void refuse_for_game() { refuse(string_printf("Invalid argument for game type: %s", word).c_str()); }
};

// Advances the cursor shared with the parse loop. A value that an action leaves unread would be
// taken for the next option.
std::string next_value() { return cmdline_next_word(); }

// Decimal as atoi reads it (leading blanks, a sign, digits; 0 for no number), kept within int.
int read_int(const std::string& text) {
  // strtol already stops at the limits of long; the clamp matters where long is wider than int.
  // There 99999999999 becomes 2147483647 instead of losing its upper bits.
  const long value = std::strtol(text.c_str(), nullptr, 10);
  return int(std::clamp<long>(value, INT_MIN, INT_MAX));
}

bool in_range(int value, int low, int high) { return value >= low && value <= high; }

bool all_digits(const std::string& text) {
  // all_of is true for an empty range, hence the separate test. The unsigned char parameter keeps
  // bytes above 127 from reaching isdigit as negative values.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Longer than the extension, ends in it, and only letters, digits, '-', '/', '\' and '_' before it.
bool file_name_ok(const std::string& name, const char* extension) {
  // The extension is compared with case. For ".ini", "maps/keys.ini" passes, while ".ini" has no
  // name before it and "my.keys.ini" has a second dot; the ban on dots also shuts out "../".
  const std::size_t ext_len = std::strlen(extension);
  if (name.size() <= ext_len || name.compare(name.size() - ext_len, ext_len, extension) != 0) return false;
  return std::all_of(name.begin(), name.end() - long(ext_len),
                     [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '/' || c == '\\' || c == '_'; });
}

// Exactly "0", or 1..5120 written in digits with one optional leading '-'.
bool read_position(const std::string& word, int& out) {
  if (word == "0") {
    out = 0;
    return true;
  }
  // Only one minus is stripped and the rest must be plain digits in range: "-12" gives -12, while
  // "--5", "-0", "00" and "5121" are refused.
  const bool negative = !word.empty() && word[0] == '-';
  const std::string digits = negative ? word.substr(1) : word;
  if (!all_digits(digits)) return false;
  const int size = read_int(digits);
  if (!in_range(size, 1, max_position)) return false;
  out = negative ? -size : size;
  return true;
}

bool read_position_pair(option_call& call, int& x, int& y) {
  // Both words are taken before either is checked, so a bad x does not leave y behind to be parsed
  // as an option. When y is the bad one, x has already been written, so callers must go by the
  // return value.
  const std::string wx = next_value();
  const std::string wy = next_value();
  if (read_position(wx, x) && read_position(wy, y)) return true;
  call.refuse("Positions require x and y values");
  return false;
}

void position(option_call& call, void (*apply)(int, int)) {
  int x = 0, y = 0;
  if (read_position_pair(call, x, y)) apply(x, y);
}

// Digits and '-' only, -100..100 but not 0; handed on as the value plus 100, at least 1.
void shift(option_call& call, void (*apply)(int)) {
  const std::string word = next_value();
  const bool chars_ok =
      std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c) || c == '-'; });
  // Text without a number, an empty word included, reads as 0 and is refused together with a real
  // 0.
  const int value = read_int(word);
  if (!chars_ok || value == 0 || !in_range(value, -100, 100)) {
    call.refuse("Shift values: -100 to 100");
    return;
  }
  // "-30" is handed on as 70 and "25" as 125. Only -100 needs the max, which turns its 0 into 1.
  apply(std::max(value + 100, 1));
}

// Asks the active game, so the helpers that use this can run only once the game has been created,
// not from a prescan.
bool takes(board_option option) { return active_game->takes_option(option); }

void deprecated(option_call& call) { printline("NOTE : Ignoring deprecated argument: %s", call.word); }

void keymap_file(option_call& call) {
  std::string name = next_value();
  // Lowering the case lets "KEYS.INI" pass the extension test, and the lowered name is the one
  // handed on. Names of four characters or fewer are left as typed for the message, being too
  // short to pass anyway.
  if (name.size() > 4)
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (file_name_ok(name, ".ini"))
    input_set_keymap_file(name.c_str());
  else
    call.refuse(string_printf("Invalid -keymapfile file: %s [Use .ini]", name.c_str()).c_str());
}

void gamepad_reorder(option_call& call) {
  int units[gamepad_units];
  for (int& unit : units) {
    const std::string word = next_value();
    // Units are stored one higher than typed so that 0 can mark a bad word: "1 0 2 3 4 5 6 7"
    // becomes 2 1 3 4 5 6 7 8. All eight words are consumed even when an early one is bad.
    unit = word == "0" ? 1 : (all_digits(word) && in_range(read_int(word), 1, 7)) ? read_int(word) + 1 : 0;
  }
  bool valid = true;
  for (int i = 0; i < gamepad_units; ++i) {
    valid = valid && units[i] != 0;
    // Eight values, each from 1 to 8 and no two alike, can only be a complete reordering, so no
    // unit is left out.
    for (int j = 0; j < i; ++j) valid = valid && units[i] != units[j];
  }
  if (!valid) {
    printline("Invalid gamepad unit input: -gamepad_order 0 .. %d", gamepad_units - 1);
    call.result = false;
    return;
  }
  // Nothing is changed until the whole list has passed. Giving an order also turns gamepad support
  // on, so -gamepad need not be given as well.
  input_set_gamepad(true);
  input_set_gamepad_reorder();
  std::copy(std::begin(units), std::end(units), options_state().gamepad_order);
}

void haptic(option_call& call) {
  const std::string word = next_value();
  const int level = read_int(word);
  // Compared as text because read_int also gives 0 for a word that is no number; such a word must
  // reach the error branch and not switch haptics off.
  if (word == "0") {
    printline("All haptic feedback is disabled...");
    input_disable_haptic();
  } else if (in_range(level, 1, 4)) {
    input_set_haptic(unsigned(level));
  } else {
    printline("Invalid argument: -haptic [0-4]");
    call.result = false;
  }
}

void enable_usb_scoreboard(int baud) {
  set_usb_baud(Uint32(baud));
  // Adds the USB bit to the type already set, so a parallel scoreboard chosen with -scoreboard
  // stays selected beside it.
  set_scoreboard_type(get_scoreboard_type() | SCOREBOARD_USB);
  printline("Enabling USB scoreboard...");
}

// "-usbscoreboard COM n BAUD", or "-usbscoreboard /dev/DEVICE BAUD" for a serial device by its path.
void usb_scoreboard(option_call& call) {
  // With a software scoreboard already on, this ends the whole parse as failed. In the opposite
  // order the software scoreboard gives way instead: software_scoreboard finds the type no longer
  // 0 and prints a note.
  if (active_game->get_software_scoreboard()) {
    call.result = false;
    call.stop = true;
    return;
  }
  const std::string com = next_value();
  // A leading slash selects the form with a device path, which has two values; the COM form has
  // three.
  if (!com.empty() && com[0] == '/') {
    const int baud = read_int(next_value());
    if (baud == 0) {
      call.refuse("-usbscoreboard requires a baud rate after the device path: /dev/DEVICE [BAUD]");
      return;
    }
    set_usb_device(com);
    enable_usb_scoreboard(baud);
    return;
  }
  // Port and baud rate are both read before the word COM is checked, so a wrong first word does
  // not leave the numbers on the line as unknown options. "COM 3 9600" gives port 3 at 9600 baud.
  const int port = read_int(next_value());
  const int baud = read_int(next_value());
  if (!words_equal(com, "COM") || !in_range(port, 1, 9) || baud == 0) {
    call.refuse("-usbscoreboard requires a COM port number\n and baud rate: COM [1-9] [BAUD]");
    return;
  }
  set_usb_port(Uint8(port));
  enable_usb_scoreboard(baud);
}

// "-scoreport": a parallel port by name or by address. A port this machine lacks is only found
// missing when the hardware scoreboard opens it, so the game still starts.
void scoreboard_port(option_call&) {
  const Uint32 port = par::parse_port_choice(next_value());
  set_scoreboard_port(port);
  printline("Setting scoreboard port to %x", port);
}

// "-scorebezel" and "-scorepanel": the software scoreboard of the lair and thayers boards.
void software_scoreboard(bool bezel) {
  // Type 0 means that no external scoreboard option has been applied so far, so the order on the
  // line matters. When the software scoreboard is unavailable only a note is printed and the parse
  // does not fail.
  if (takes(board_option::software_scoreboard) && get_scoreboard_type() == 0) {
    video::set_scoreboard_display(bezel);
    active_game->set_software_scoreboard(true);
    printline(bezel ? "Enabling Scoreboard bezel..." : "Enabling Software scoreboard...");
  } else {
    printline(bezel ? "NOTE: Scoreboard bezel is not available" : "NOTE: Software scoreboard is not available");
  }
}

void bezel_scale(option_call& call, void (*apply)(int)) {
  const int value = read_int(next_value());
  if (in_range(value, 1, 25))
    apply(value);
  else
    call.refuse("Scale values: 1-25");
}

// The annunciator options share the two settings made here. `extra` is the further flag of
// -dedannunbezel or -annunlamps, and null for plain -annunbezel.
void ace_bezel(option_call& call, void (*extra)(bool)) {
  if (!takes(board_option::annunciator_bezel)) {
    call.refuse_for_game();
    return;
  }
  video::set_annunbezel(true);
  set_annunbezel_leds(true);
  if (extra) extra(true);
}

// The video output has no game linked while the command line is read, so the board's software
// scoreboard flag is raised here as well.
void tq_keyboard(option_call& call) {
  if (takes(board_option::tq_keyboard)) {
    video::set_tq_keyboard(true);
    active_game->set_software_scoreboard(true);
  } else {
    call.refuse_for_game();
  }
}

// `apply` is a plain function pointer, so a lambda passed for it cannot capture anything. A word
// that is no number reads as 0, which passes only where the range includes 0, as it does for
// -luma.
void bounded_int(option_call& call, int low, int high, const char* message, void (*apply)(int)) {
  const int value = read_int(next_value());
  if (in_range(value, low, high))
    apply(value);
  else
    call.refuse(message);
}

void pal_disc(uint8_t framemod, const char* note, bool irq) {
  set_framemod(framemod);
  printline("%s", note);
  // Only -pal_dl and -pal_dl_sc ask for the changed interrupt period; the other disc options
  // change just the frame conversion.
  if (irq) cpu_change_irq(0, 0, pal_disc_irq_period_ms);
}

// `note` is used as a format string and must hold exactly one %d for the size.
void screen_size(option_call& call, void (*apply)(unsigned), const char* note) {
  const std::string word = next_value();
  const int value = read_int(word);
  if (value == 0) {
    // The message should quote the value and not the option, so the call is pointed at the local
    // word. That is sound only because refuse_for_game uses it before this function returns and
    // the parse loop does not read call.word afterwards.
    call.word = word.c_str();
    call.refuse_for_game();
    return;
  }
  apply(unsigned(value));
  printline(note, value);
}

void use_overlay_scoreboard(option_call& call) {
  const int mode = read_int(next_value());
  // A missing value or one that is no number reads as 0 and is refused here, before any setting is
  // touched.
  if (mode != 1 && mode != 2) {
    call.refuse("-useoverlaysb requires an argument of 1 or 2");
    return;
  }
  video::set_overlay_scoreboard_mode(mode);
  if (takes(board_option::overlay_scoreboard))
    active_game->apply_option(board_option::overlay_scoreboard);
  else
    call.refuse("-useoverlaysb is not supported in this game");
}

using option_action = void (*)(option_call&);

// Functions and lambdas serve alike as actions; the lambdas must stay without captures to convert
// to the plain pointer type.
struct option_row {
  const char* name;
  option_action action;
};

// Matched in this order, ignoring case.
const option_row option_table[] = {
    {"-homedir", [](option_call&) { next_value(); }},
    {"-romdir", [](option_call&) { next_value(); }},
    {"-ramdir", [](option_call&) { next_value(); }},
    {"-datadir",
     [](option_call& c) {
       const std::string folder = next_value();
       if (folder.empty())
         c.refuse("datadir switch used but no datadir specified!");
       else
         change_dir(folder.c_str());
     }},
    {"-blank_searches", [](option_call&) { active_player->set_search_blanking(true); }},
    {"-blank_skips", [](option_call&) { active_player->set_skip_blanking(true); }},
    {"-blank_blue", [](option_call&) { video::set_blank_blue(true); }},
    {"-framefile",
     [](option_call& c) {
       // The path is taken before the player is examined, so that with another player it is not
       // parsed as an option. The static_cast checks nothing at run time and relies on the is_vldp
       // test before it.
       const std::string path = next_value();
       if (active_player->is_vldp())
         static_cast<ldp_vldp*>(active_player)->set_framefile(path.c_str());
       else
         c.refuse("You can only set a framefile using VLDP as your laserdisc player!");
     }},
    {"-sound_buffer", deprecated},
    {"-fullscreen_window", deprecated},
    {"-keymapfile", keymap_file},
    {"-config", keymap_file},
    {"-altaudio",
     [](option_call& c) {
       const std::string suffix = next_value();
       if (active_player->is_vldp())
         static_cast<ldp_vldp*>(active_player)->set_altaudio(suffix.c_str());
       else
         c.refuse("You can only set an alternate soundtrack when using VLDP as your laserdisc player!");
     }},
    {"-seek_frames_per_ms",
     [](option_call&) {
       const double value = numtext::to_double(next_value().c_str());
       // Both ends are excluded, so 12 and 600 themselves fall to the note. A value out of range
       // leaves the player's setting alone and does not fail the parse.
       if (value > 12 && value < 600)
         active_player->set_seek_frames_per_ms(value);
       else
         printline("NOTE : Max seek delay disabled");
     }},
    {"-min_seek_delay",
     [](option_call&) {
       const int value = read_int(next_value());
       if (in_range(value, 1, 4999))
         active_player->set_min_seek_delay(unsigned(value));
       else
         printline("NOTE : Min seek delay disabled");
     }},
    {"-blocking", [](option_call&) { active_player->set_use_nonblocking_searching(false); }},
    {"-nojoystick", [](option_call&) { input_set_joystick(false); }},
    {"-gamepad", [](option_call&) { input_set_gamepad(true); }},
    {"-gamepad_reorder", gamepad_reorder},
    {"-trigger-threshold",
     [](option_call& c) {
       const double value = numtext::to_double(next_value().c_str());
       // The upper bound allows for the scanner's rounding of "99.9".
       if (value >= 90 && value <= 99.9 + 1e-9)
         input_set_trigger_threshold(value);
       else
         c.refuse("Valid threshold values: 90 - 99.9 [Default: 99.5]");
     }},
    {"-haptic", haptic},
    {"-tiphat", [](option_call&) { input_set_tiphat(); }},
    {"-openhat", [](option_call&) { input_set_openhat(); }},
    {"-noserversend", [](option_call&) {}},
    {"-serversend", [](option_call&) {}},
    {"-nosound",
     [](option_call&) {
       sound::set_enabled(false);
       printline("Disabling sound...");
     }},
    {"-volume_vldp", [](option_call&) { sound::set_chip_vldp_volume(unsigned(read_int(next_value()))); }},
    {"-volume_nonvldp", [](option_call&) { sound::set_chip_nonvldp_volume(unsigned(read_int(next_value()))); }},
    {"-nocrc",
     [](option_call&) {
       active_game->disable_crc();
       printline("Disabling ROM CRC check...");
     }},
    {"-scoreboard",
     [](option_call&) {
       set_scoreboard_type(get_scoreboard_type() | SCOREBOARD_PARALLEL);
       printline("Enabling external scoreboard...");
     }},
    {"-scoreport", scoreboard_port},
    {"-usbscoreboard", usb_scoreboard},
    {"-usbserial_rts_on", [](option_call&) { set_usb_rts_on(true); }},
    {"-scorebezel", [](option_call&) { software_scoreboard(true); }},
    {"-scorebezel_scale", [](option_call& c) { bezel_scale(c, video::set_score_bezel_scale); }},
    {"-scorepanel_scale", [](option_call& c) { bezel_scale(c, video::set_score_bezel_scale); }},
    {"-auxbezel_scale", [](option_call& c) { bezel_scale(c, video::set_aux_bezel_scale); }},
    {"-scorepanel", [](option_call&) { software_scoreboard(false); }},
    {"-scorepanel_position", [](option_call& c) { position(c, video::set_score_bezel_position); }},
    {"-scorebezel_position", [](option_call& c) { position(c, video::set_score_bezel_position); }},
    {"-auxbezel_position", [](option_call& c) { position(c, video::set_aux_bezel_position); }},
    {"-bezelflip", [](option_call&) { video::toggle_bezel_priority(false); }},
    {"-scorescreen",
     [](option_call&) {
       const int value = read_int(next_value());
       // Out-of-range values are passed over without a message and without failing the parse.
       if (in_range(value, 0, 255)) video::set_scorescreen(value);
     }},
    {"-tq_keyboard", tq_keyboard},
    {"-tqkeys", tq_keyboard},
    {"-annunbezel", [](option_call& c) { ace_bezel(c, nullptr); }},
    {"-dedannunbezel", [](option_call& c) { ace_bezel(c, video::set_dedannunbezel); }},
    {"-annunlamps", [](option_call& c) { ace_bezel(c, video::set_annunlamps); }},
    {"-bank",
     [](option_call& c) {
       const std::string bank_word = next_value();
       const std::string bits_word = next_value();
       // "-bank 1 10110000" gives bank 1 and bits 176: the first character of the first word
       // counts as a digit, and the second word is read in base 2. No range is checked here, so
       // set_bank has to judge the bank number.
       const auto bank = static_cast<unsigned char>(static_cast<unsigned char>(bank_word.c_str()[0]) - '0');
       const auto bits = static_cast<unsigned char>(std::strtol(bits_word.c_str(), nullptr, 2));
       // set_bank is called only while the parse is still good. Its answer replaces the result,
       // and a success here would otherwise cover up an earlier failure.
       if (c.result) c.result = active_game->set_bank(bank, bits);
     }},
    {"-latency",
     [](option_call& c) {
       const int value = read_int(next_value());
       // Checked before the conversion to unsigned, which would turn -1 into a wait of 4294967295
       // milliseconds.
       if (value < 0) {
         c.refuse("Search Latency value cannot be negative!");
         return;
       }
       active_player->set_search_latency(uint32_t(value));
       printline("Setting Search Latency to %d milliseconds", value);
     }},
    {"-cheat", [](option_call&) { active_game->enable_cheat(); }},
    {"-enable_leds", [](option_call&) { set_leds_enabled(true); }},
    {"-fastboot", [](option_call&) { active_game->set_fastboot(true); }},
    {"-vertical_stretch",
     [](option_call& c) {
       bounded_int(c, 1, 24, "Vertical stretch. Values [1-24]", [](int v) {
         // A board that takes cliff_stretch gets the value itself; for the others the video side
         // stretches. The second argument of set_stretch picks the direction, 1 for vertical and 0
         // for horizontal.
         if (takes(board_option::cliff_stretch))
           active_game->set_vertical_stretch(v);
         else
           video::set_stretch(v, 1);
       });
     }},
    {"-horizontal_stretch",
     [](option_call& c) {
       bounded_int(c, 1, 24, "Horizontal stretch. Values [1-24]", [](int v) { video::set_stretch(v, 0); });
     }},
    {"-luma",
     [](option_call& c) {
       bounded_int(c, 0, 8, "Valid luma values: [0-8]", [](int v) { video::set_yuv_luma(true, v); });
     }},
    {"-texturestream",
     [](option_call&) {
       // Access 1 is streaming and 2 is target. The two options overwrite each other, so the last
       // on the line holds, and the note appears only when an earlier choice is being replaced.
       if (video::get_texture_access() == 2) printline("Reassigning TEXTUREACCESS_STREAMING");
       video::set_texture_access(1);
     }},
    {"-texturetarget",
     [](option_call&) {
       if (video::get_texture_access() == 1) printline("Forcing TEXTUREACCESS_TARGET");
       video::set_texture_access(2);
     }},
    {"-opengl",
     [](option_call& c) {
       // OpenGL and Vulkan exclude each other. Each option looks for the other's flag, so
       // whichever comes second fails the parse, while repeating the same one does no harm.
       if (video::get_vulkan()) c.result = false;
       video::set_opengl(true);
       printline("Enabling SDL_OPENGL");
     }},
    {"-vulkan",
     [](option_call& c) {
       if (video::get_opengl()) c.result = false;
       video::set_vulkan(true);
       printline("Enabling SDL_VULKAN");
     }},
    {"-alwaysontop",
     [](option_call&) {
       video::set_alwaysontop(true);
       printline("Setting WINDOW_ALWAYS_ON_TOP");
     }},
    {"-novsync", [](option_call&) { video::set_vsync(false); }},
    {"-nosplash", [](option_call&) { video::set_splash(false); }},
    {"-force_aspect_ratio",
     [](option_call&) {
       printline("Forcing 4:3 aspect ratio.");
       // Forcing and ignoring the aspect ratio each clear the other's flag, so the later option
       // wins. -preserve_aspect_ratio leaves both flags as they are.
       video::set_force_aspect(true);
       video::set_ignore_aspect(false);
     }},
    {"-ignore_aspect_ratio",
     [](option_call&) {
       printline("Ignoring MPEG aspect ratio headers.");
       video::set_ignore_aspect(true);
       video::set_force_aspect(false);
     }},
    {"-preserve_aspect_ratio",
     [](option_call&) {
       printline("Preserving video aspect ratio within display area.");
       video::set_preserve_aspect(true);
     }},
    {"-scanline_shunt",
     [](option_call& c) {
       bounded_int(c, 2, 10, "Shunt values: 2-10", [](int v) { video::set_scanline_shunt(uint8_t(v)); });
     }},
    {"-scanline_alpha",
     [](option_call& c) {
       bounded_int(c, 1, 255, "Scanline alpha values: 1-255", [](int v) { video::set_scanline_alpha(uint8_t(v)); });
     }},
    {"-screen",
     [](option_call&) {
       const int value = read_int(next_value());
       // The range starts at 1, so a word that is no number, read as 0, is ignored like any other
       // value outside it.
       if (in_range(value, 1, 254)) video::set_screen(value);
     }},
    {"-logos", [](option_call&) { video::set_logos(true); }},
    {"-teardown_window", [](option_call&) { video::set_teardown_window(); }},
    {"-fullscreen", [](option_call&) { video::set_fullscreen(true); }},
    {"-relative-mice", [](option_call&) { input_set_relative_mice(); }},
    {"-rawmouse",
     [](option_call&) {
       if (active_game->get_manymouse()) printline("Rawmouse only affects SDL mouse");
       input_set_rawmouse(true);
     }},
    {"-grabmouse",
     [](option_call&) {
       video::set_grabmouse(true);
       // The prescan has already settled manymouse_allowed, so a -nomanymouse later on the line
       // still counts. The mouse is grabbed in either case.
       if (manymouse_allowed) active_game->set_manymouse(true);
     }},
    {"-manymouse",
     [](option_call&) {
       if (manymouse_allowed) active_game->set_manymouse(true);
     }},
    {"-nomanymouse", [](option_call&) {}},
    {"-linear_scale", [](option_call&) { video::set_linear_scale(true); }},
    {"-nolog", [](option_call&) {}},
    {"-bezel",
     [](option_call& c) {
       const std::string name = next_value();
       if (file_name_ok(name, ".png"))
         video::set_bezel_file(name.c_str());
       else
         c.refuse(string_printf("Invalid -bezel file: %s [Use .png]", name.c_str()).c_str());
     }},
    {"-bezeldir",
     [](option_call& c) {
       const std::string folder = next_value();
       if (folder.empty())
         c.refuse("bezeldir switch used but no bezeldir specified!");
       else if (!path_text_is_valid(folder.c_str(), bezel_path_max))
         c.refuse("Invalid charaters in bezelpath");
       else
         video::set_bezel_path(folder.c_str());
     }},
    {"-vertical_screen", [](option_call&) { video::set_vertical_screen(true); }},
    {"-scalefactor",
     [](option_call& c) {
       bounded_int(c, 25, 100, "Scaling values: 25 to 100", [](int v) {
         printline("Scaling video by %d%%", v);
         video::set_scalefactor(v);
       });
     }},
    {"-shiftx", [](option_call& c) { shift(c, video::set_shiftx); }},
    {"-shifty", [](option_call& c) { shift(c, video::set_shifty); }},
    {"-pal_dl", [](option_call&) { pal_disc(2, "Setting up for the PAL Dragon's Lair disc", true); }},
    {"-pal_sa", [](option_call&) { pal_disc(3, "Setting up for the PAL Space Ace disc", false); }},
    {"-pal_dl_sc",
     [](option_call&) { pal_disc(4, "Setting up for the PAL Dragon's Lair Software Corner disc", true); }},
    {"-pal_sa_sc", [](option_call&) { pal_disc(5, "Setting up for the PAL Space Ace Software Corner disc", false); }},
    {"-spaceace91", [](option_call&) { pal_disc(1, "Setting to play a Space Ace '91 disc", false); }},
    {"-preset", [](option_call&) { active_game->set_preset(read_int(next_value())); }},
    {"-rotate",
     [](option_call&) {
       float angle = float(numtext::to_double(next_value().c_str()));
       // Angles outside the circle become 0 and are not wrapped: 450 and -90 both give 0. The test
       // follows the narrowing to float, so 359.99999999, which rounds up to 360, is caught too.
       if (angle < 0.0f || angle >= 360.0f) angle = 0.0f;
       video::set_rotate_option(angle);
     }},
    {"-sram_continuous_update", [](option_call&) { active_player->set_sram_continuous_update(true); }},
    {"-version", [](option_call&) { active_game->set_version(read_int(next_value())); }},
    {"-x", [](option_call& c) { screen_size(c, video::set_screen_width, "Setting screen width to %d"); }},
    {"-y", [](option_call& c) { screen_size(c, video::set_screen_height, "Setting screen height to %d"); }},
    {"-trace", [](option_call& c) { c.refuse("Needs to be compiled in debug mode for this to work"); }},
    {"-idleexit",
     [](option_call&) {
       // Negative or oversized values would wrap into a different time-out.
       const int seconds = read_int(next_value());
       // The cap is 4294967 seconds, or 4294967000 milliseconds, the largest whole second that
       // fits 32 bits. Negative values become 0. The message below prints the number as it was
       // read, before the clamp.
       const long long ms = std::clamp<long long>(seconds, 0, UINT32_MAX / 1000) * 1000;
       input_set_idleexit(uint32_t(ms));
       printline("Setting idleexit to %d ", seconds);
     }},
    {"-startsilent",
     [](option_call&) {
       sound::set_start_silent(true);
       printline("Starting silent...");
     }},
    {"-stoponquit", [](option_call&) { active_player->set_stop_on_quit(true); }},
    {"-overlaybezel", [](option_call&) { video::set_overlay_on_top(true, true); }},
    {"-original_overlay",
     [](option_call& c) {
       // Asks whether the board can have a software scoreboard, not whether one has been enabled
       // on this line.
       if (!takes(board_option::software_scoreboard)) {
         c.refuse_for_game();
         return;
       }
       video::set_original_overlay(true);
       video::set_sboverlaymono(true);
     }},
    {"-useoverlaysb", use_overlay_scoreboard},
    {"-sboverlaymono",
     [](option_call& c) {
       if (takes(board_option::software_scoreboard))
         video::set_sboverlaymono(true);
       else
         c.refuse_for_game();
     }},
    {"-nospeech",
     [](option_call& c) {
       if (takes(board_option::no_speech))
         active_game->apply_option(board_option::no_speech);
       else
         c.refuse("-nospeech: Switch not supported for this game...");
     }},
    {"-prefer_samples", [](option_call&) { active_game->set_prefer_samples(true); }},
    {"-noissues", [](option_call&) { active_game->set_issues(nullptr); }},
    {"-nohwaccel", [](option_call&) { video::set_nohwaccel(true); }},
};
// Fails the build when a row is added or lost without this count being changed to match.
static_assert(std::size(option_table) == 108);

// Walks every word from 1, stopping at the end or at an empty word, and hands each to `visit`,
// which may take further words. Puts the cursor back to 1.
template <typename Visit>
bool prescan(Visit visit) {
  cmdline_rewind();
  bool result = true;
  for (;;) {
    const std::string word = cmdline_next_word();
    if (word.empty()) break;
    // The return value of `visit` only says whether to stop the walk. Success is reported apart
    // through `result`, so an option can be found, end the walk and still fail.
    if (visit(word.c_str(), result)) break;
  }
  // Each prescan leaves the cursor at the first word, where the next prescan or the main loop
  // expects it.
  cmdline_rewind();
  return result;
}

// "-romdir" and "-ramdir": the first occurrence sets the folder.
bool prescan_folder(const char* option, bool (*set)(std::string), const char* missing, const char* note) {
  // The folder is the word after the option, read by moving the same cursor that prescan walks.
  // The option's row in the table later does no more than skip that value, since it has been
  // applied here.
  return prescan([&](const char* word, bool& result) {
    if (!words_equal(word, option)) return false;
    const std::string folder = cmdline_next_word();
    if (folder.empty()) {
      printerror(missing);
      result = false;
      return true;
    }
    set(folder);
    printline(note, folder.c_str());
    return true;
  });
}

// Walks the whole line without stopping early. Nothing in it clears the result, so it returns
// true.
bool cmdline_prescan_nomanymouse() {
  return prescan([](const char* word, bool&) {
    if (words_equal(word, "-nomanymouse")) manymouse_allowed = false;
    return false;
  });
}

bool cmdline_prescan_romdir() {
  return prescan_folder("-romdir", home_paths::set_rom_dir, "romdir switch used but no romdir specified!",
                        "Setting alternate rom dir: %s");
}

bool cmdline_prescan_ramdir() {
  return prescan_folder("-ramdir", home_paths::set_ram_dir, "ramdir switch used but no ramdir specified!",
                        "Setting alternate ram dir: %s");
}

bool cmdline_prescan_homedir() {
  bool seen = false;
  // The lambda's `result` is the running value inside prescan, not the constant being initialised
  // here, which takes that value once the walk is over.
  const bool result = prescan([&](const char* word, bool& result) {
    if (!words_equal(word, "-homedir")) return false;
    seen = true;
    const std::string folder = cmdline_next_word();
    if (folder.empty()) {
      printerror("homedir switch used but no homedir specified!");
      result = false;
      return true;
    }
    home_paths::set_home_dir(folder);
    home_paths::set_flag(true);
    printline("Setting alternate home dir: %s", folder.c_str());
    return true;
  });
  // Without the option the home folder is the current directory. It is also set when the folder is
  // missing, though the false returned then stops the parse before a game is created.
  if (!seen || !result) {
    home_paths::set_flag(true);
    home_paths::set_home_dir(".");
  }
  return result;
}

// Option state a run sets must not carry into the next load: every owner's option values go back
// to their load-time values before the new command line is read.
void reset_option_state() {
  options_state_reset();
  scoreboard_settings_reset();
  set_usb_device({});
  game_lamps_reset();
  framemod_reset();
  video::video_settings_reset();
  video::video_flags_reset();
  // Raises manymouse_allowed again and clears the stored words, so this has to come before the new
  // words are loaded and prescanned.
  cmdline_reset();
  sound::reset();
  input_reset_options();
  input_reset_state();
  // The data and content folders come from content loading, before the engine starts.
  const std::string data = home_paths::data_dir();
  const std::string content = home_paths::content_dir();
  // The two folders were copied into local strings first, because this reset covers all of
  // home_paths and they must outlast it.
  home_paths::reset();
  home_paths::set_data_dir(data);
  home_paths::set_content_dir(content);
}

// Null means that the word is no table option, and the parse then offers it to the game and the
// player. The first matching row wins, so a second row of the same name would never be reached.
const option_row* find_option(const char* word) {
  for (const option_row& row : option_table)
    if (words_equal(word, row.name)) return &row;
  return nullptr;
}

}  // namespace

bool cmdline_manymouse_allowed() { return manymouse_allowed; }

void cmdline_reset() {
  cmdline_words_reset();
  manymouse_allowed = true;
}

bool cmdline_parse(int argc, char** argv) {
  reset_option_state();
  cmdline_words_start(argc, argv);

  // The first prescan to fail ends the parse before a game exists. Until then active_game must not
  // be used, which is why these options are kept apart from the table's actions.
  if (!cmdline_prescan_nomanymouse() || !cmdline_prescan_romdir() || !cmdline_prescan_ramdir() ||
      !cmdline_prescan_homedir())
    return false;
  // The table's actions use active_game and active_player without testing for null, so both must
  // have been created before the loop starts.
  if (!cmdline_create_game()) return false;
  if (!cmdline_create_player()) return false;

  bool result = true;
  while (cmdline_words_left()) {
    const std::string text = cmdline_next_word();
    const char* word = text.c_str();
    // An empty word ends the command line: words after it are not read, and the result gathered so
    // far stands.
    if (text.empty()) return result;
    if (const option_row* row = find_option(word)) {
      // Each option gets a fresh call seeded with the result so far, which is copied back
      // afterwards.
      option_call call{word, result};
      row->action(call);
      result = call.result;
      if (call.stop) return false;
      continue;
    }
    // The table has been tried first, so a game or player cannot take over one of its names. The
    // player is asked only if the game declines the word. Unlike a refused table option, a word
    // that nobody takes ends the parse at once.
    if (active_game->handle_cmdline_arg(word) || active_player->handle_cmdline_arg(word)) continue;
    printerror("Unknown command line parameter or parameter value:");
    printerror(word);
    return false;
  }
  return result;
}
