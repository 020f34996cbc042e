// Every command-line option: the values it accepts (and where they end up) and the values it
// refuses (with the message the refusal reports and its effect on the parse's result).
#include <gtest/gtest.h>

#include <functional>

#include "engine_parse_fixture.h"
#include "game/lair.h"
#include "game/thayers.h"
#include "ldp/framemod.h"
#include "machine/controls.h"
#include "machine/input.h"
#include "sound/sound.h"
#include "ground/home_paths.h"
#include "ground/paths_basic.h"
#include "startup/options_state.h"
#include "scoreboard/game_lamps.h"
#include "scoreboard/scoreboard.h"
#include "scoreboard/usb_link.h"
#include "video/video_flags.h"
#include "video/video_settings.h"

namespace {

using engine_test::parse_report;
using strings = std::vector<std::string>;

// One row of the option table. The options are parsed after the game and player words; then the
// result, the errors and the notes are compared and check looks at the state left behind. A
// nullptr check means the row is judged by its result and texts alone.
struct option_case {
  const char* label;
  const char* game;
  const char* player;
  strings options;
  // False as soon as one option is refused, even where the loop carries on with the options after
  // it.
  bool result;
  strings errors;               // exactly these printerror texts
  strings notes;                // these printline texts among the notes
  std::function<void()> check;  // what the option changed
};

const option_values& opt() { return options_state(); }
// Returned by value, so each call is a fresh snapshot; a copy kept from before a parse would not
// show what that parse changed.
input_option_values input() { return input_get_options(); }
// Null when the running game is not a lair or derived from it. The rows that dereference the
// result therefore name "lair" as their game.
const lair* lair_board() { return dynamic_cast<const lair*>(active_game); }

// An unknown word is reported as two errors, this line first and then the offending word as it was
// typed, so rows that expect it list both in that order.
const char* const unknown_words = "Unknown command line parameter or parameter value:";

// clang-format off
const option_case cases[] = {
    // Folders taken by the pre-scans are skipped with their values in the option loop.
    {"homedir skipped", "lair", "vldp", {"-homedir", "other", "-nosound"}, true, {}, {"Disabling sound..."}, [] {
       // If the loop skipped "-homedir" but not its value, "other" would be taken as an unknown
       // option and end the parse before "-nosound" was reached. Sound being off shows that both
       // words were passed over.
       EXPECT_FALSE(sound::is_enabled()); }},
    {"romdir", "lair", "vldp", {"-romdir", "roms/", "-romdir", "second"}, true, {}, {}, [] {
       // Two rules at once: the trailing slash of "roms/" is dropped, and the first "-romdir"
       // wins, so "second" has no effect.
       EXPECT_EQ(home_paths::rom_dir(), "roms"); }},
    {"ramdir", "lair", "vldp", {"-ramdir", "saves"}, true, {}, {"Setting alternate ram dir: saves"}, [] {
       // Unlike "-romdir", this option also prints a note with the folder it took.
       EXPECT_EQ(home_paths::ram_dir(), "saves"); }},
    {"romdir missing", "lair", "vldp", {"-romdir"}, false, {"romdir switch used but no romdir specified!"}, {}, [] {
       // The folder pre-scan runs ahead of the factories, so a missing value fails the parse while
       // active_game is still null, although "lair" is a valid word.
       EXPECT_EQ(active_game, nullptr); }},
    {"ramdir missing", "lair", "vldp", {"-ramdir"}, false, {"ramdir switch used but no ramdir specified!"}, {}, [] {
       // The same early failure as for a missing ROM folder, with its own message.
       EXPECT_EQ(active_game, nullptr); }},
    {"datadir", "lair", "vldp", {"-datadir", "data"}, true, {}, {}, nullptr},
    {"datadir missing", "lair", "vldp", {"-datadir"}, false, {"datadir switch used but no datadir specified!"}, {}, nullptr},

    // The laserdisc player.
    {"blank_searches", "lair", "vldp", {"-blank_searches"}, true, {}, {}, nullptr},
    {"blank_skips", "lair", "vldp", {"-blank_skips"}, true, {}, {}, nullptr},
    {"framefile", "lair", "vldp", {"-framefile", "disc/lair.txt"}, true, {}, {}, nullptr},
    {"framefile without vldp takes its value", "lair", "noldp", {"-framefile", "-nosound"}, false,
     {"You can only set a framefile using VLDP as your laserdisc player!"}, {}, [] {
       // The refused "-framefile" still uses up the next word. "-nosound" is swallowed as its file
       // name and so never runs as an option, which is why sound stays on and no unknown-word
       // error follows.
       EXPECT_TRUE(sound::is_enabled()); }},
    {"altaudio", "lair", "vldp", {"-altaudio", "_alt"}, true, {}, {}, nullptr},
    {"altaudio without vldp", "lair", "fast_noldp", {"-altaudio", "_alt"}, false,
     {"You can only set an alternate soundtrack when using VLDP as your laserdisc player!"}, {}, nullptr},
    {"seek_frames_per_ms", "lair", "vldp", {"-seek_frames_per_ms", "20.5"}, true, {}, {}, nullptr},
    {"seek_frames_per_ms 600 is only a note", "lair", "vldp", {"-seek_frames_per_ms", "600"}, true, {},
     {"NOTE : Max seek delay disabled"}, nullptr},
    {"seek_frames_per_ms 12 is only a note", "lair", "vldp", {"-seek_frames_per_ms", "12"}, true, {},
     {"NOTE : Max seek delay disabled"}, nullptr},
    {"min_seek_delay", "lair", "vldp", {"-min_seek_delay", "4999"}, true, {}, {}, [] {
       // 4999 is the largest delay accepted. The next rows show that 5000 and 0 just print a note
       // and leave the result true, so a bad delay does not stop a load.
       EXPECT_EQ(active_player->get_min_seek_delay(), 4999u); }},
    {"min_seek_delay 5000 is only a note", "lair", "vldp", {"-min_seek_delay", "5000"}, true, {},
     {"NOTE : Min seek delay disabled"}, nullptr},
    {"min_seek_delay 0 is only a note", "lair", "vldp", {"-min_seek_delay", "0"}, true, {},
     {"NOTE : Min seek delay disabled"}, nullptr},
    {"blocking", "lair", "vldp", {"-blocking"}, true, {}, {}, [] { EXPECT_FALSE(active_player->get_use_nonblocking_searching()); }},
    {"latency", "lair", "vldp", {"-latency", "100"}, true, {}, {"Setting Search Latency to 100 milliseconds"}, [] {
       EXPECT_EQ(active_player->get_search_latency(), 100u); }},
    {"latency negative", "lair", "vldp", {"-latency", "-5"}, false, {"Search Latency value cannot be negative!"}, {},
     nullptr},
    {"sram_continuous_update", "lair", "vldp", {"-sram_continuous_update"}, true, {}, {}, nullptr},
    {"stoponquit", "lair", "vldp", {"-stoponquit"}, true, {}, {}, nullptr},

    // Deprecated words take no value.
    {"sound_buffer", "lair", "vldp", {"-sound_buffer"}, true, {}, {"NOTE : Ignoring deprecated argument: -sound_buffer"},
     nullptr},
    {"sound_buffer followed by a number", "lair", "vldp", {"-sound_buffer", "512"}, false, {unknown_words, "512"}, {}, nullptr},
    {"fullscreen_window", "lair", "vldp", {"-Fullscreen_Window"}, true, {},
     {"NOTE : Ignoring deprecated argument: -Fullscreen_Window"}, nullptr},

    // Input.
    {"keymapfile lower-cased", "lair", "vldp", {"-keymapfile", "My-Keys.INI"}, true, {}, {}, [] {
       // "-keymapfile" lower-cases its value before storing it, so on a case-sensitive file system
       // the file itself needs a lower-case name. "-bezel", further down, keeps the case it is
       // given.
       EXPECT_EQ(input().keymap_file, "my-keys.ini"); }},
    {"config", "lair", "vldp", {"-config", "pads/one_2.ini"}, true, {}, {}, [] {
       // "-config" fills the same field as "-keymapfile". Slashes, digits and underscores are
       // accepted, while the next row shows that a second dot in the name is refused.
       EXPECT_EQ(input().keymap_file, "pads/one_2.ini"); }},
    {"keymapfile with a dot", "lair", "vldp", {"-keymapfile", "My.Keys.ini"}, false,
     {"Invalid -keymapfile file: my.keys.ini [Use .ini]"}, {}, nullptr},
    {"keymapfile only the extension", "lair", "vldp", {"-config", ".INI"}, false,
     {"Invalid -keymapfile file: .INI [Use .ini]"}, {}, nullptr},
    {"keymapfile wrong extension", "lair", "vldp", {"-keymapfile", "keys.txt"}, false,
     {"Invalid -keymapfile file: keys.txt [Use .ini]"}, {}, nullptr},
    {"nojoystick", "lair", "vldp", {"-nojoystick"}, true, {}, {}, [] {
       // joystick_mode is on unless this option clears it, so the row tests for false where most
       // input rows test for true.
       EXPECT_FALSE(input().joystick_mode); }},
    {"gamepad", "lair", "vldp", {"-gamepad"}, true, {}, {}, [] { EXPECT_TRUE(input().gamepad_mode); }},
    {"gamepad_reorder", "lair", "vldp", {"-gamepad_reorder", "7", "6", "5", "4", "3", "2", "1", "0"}, true, {}, {}, [] {
       // Units are typed from 0 but stored from 1: the first word "7" is stored as 8 and the last
       // word "0" as 1. Code that reads gamepad_order must allow for the added one.
       const int expected[8] = {8, 7, 6, 5, 4, 3, 2, 1};
       for (int i = 0; i < 8; ++i) EXPECT_EQ(opt().gamepad_order[i], expected[i]) << i;
       // Giving an order implies gamepad mode, so "-gamepad" need not be typed as well. The rows
       // below show that a repeated unit, a short list or a unit above 7 fails the parse.
       EXPECT_TRUE(input().gamepad_mode);
       EXPECT_TRUE(input().gamepad_reorder); }},
    {"gamepad_reorder repeated unit", "lair", "vldp", {"-gamepad_reorder", "0", "1", "2", "3", "4", "5", "6", "6"}, false,
     {}, {"Invalid gamepad unit input: -gamepad_order 0 .. 7"}, [] { EXPECT_FALSE(input().gamepad_reorder); }},
    {"gamepad_reorder too few", "lair", "vldp", {"-gamepad_reorder", "0", "1", "2"}, false, {},
     {"Invalid gamepad unit input: -gamepad_order 0 .. 7"}, nullptr},
    {"gamepad_reorder unit 8", "lair", "vldp", {"-gamepad_reorder", "0", "1", "2", "3", "4", "5", "6", "8"}, false, {},
     {"Invalid gamepad unit input: -gamepad_order 0 .. 7"}, nullptr},
    {"trigger-threshold", "lair", "vldp", {"-trigger-threshold", "99.9"}, true, {}, {}, [] {
       // The percentage is scaled to the range of a joystick axis, whose maximum is 32767: 99.9%
       // of it is 32734.2. The tolerance of 1 leaves room for rounding.
       EXPECT_NEAR(input().trigger_threshold, 32734, 1); }},
    {"trigger-threshold 90", "lair", "vldp", {"-trigger-threshold", "90"}, true, {}, {}, nullptr},
    {"trigger-threshold low", "lair", "vldp", {"-trigger-threshold", "89.9"}, false,
     {"Valid threshold values: 90 - 99.9 [Default: 99.5]"}, {}, nullptr},
    {"trigger-threshold high", "lair", "vldp", {"-trigger-threshold", "100"}, false,
     {"Valid threshold values: 90 - 99.9 [Default: 99.5]"}, {}, nullptr},
    {"haptic off", "lair", "vldp", {"-haptic", "0"}, true, {}, {"All haptic feedback is disabled..."}, [] {
       // Level 0 is a valid value that turns haptics off, not an error. Level 4 is the top one and
       // gives the full 16-bit strength of 65535, and 5 is refused.
       EXPECT_FALSE(input().haptics_on); }},
    {"haptic level", "lair", "vldp", {"-haptic", "4"}, true, {}, {}, [] { EXPECT_EQ(input().rumble_strength, 65535); }},
    {"haptic out of range", "lair", "vldp", {"-haptic", "5"}, false, {}, {"Invalid argument: -haptic [0-4]"}, nullptr},
    {"tiphat", "lair", "vldp", {"-tiphat"}, true, {}, {}, [] { EXPECT_TRUE(input().tiphat); }},
    {"openhat", "lair", "vldp", {"-openhat"}, true, {}, {}, [] { EXPECT_TRUE(input().openhat); }},
    {"relative-mice", "lair", "vldp", {"-relative-mice"}, true, {}, {}, [] { EXPECT_TRUE(input().relative_mice); }},
    {"rawmouse", "lair", "vldp", {"-rawmouse"}, true, {}, {}, [] { EXPECT_TRUE(input().raw_mouse); }},
    {"rawmouse with many mice", "lair", "vldp", {"-manymouse", "-rawmouse"}, true, {}, {"Rawmouse only affects SDL mouse"},
     nullptr},
    {"grabmouse", "lair", "vldp", {"-grabmouse"}, true, {}, {}, [] {
       // Grabbing the mouse does two things: it sets the video flag and also turns on many-mouse
       // support in the game.
       EXPECT_TRUE(video::video_flag(video::VF_GRAB_MOUSE));
       EXPECT_TRUE(active_game->get_manymouse()); }},
    {"grabmouse after nomanymouse", "lair", "vldp", {"-grabmouse", "-nomanymouse"}, true, {}, {}, [] {
       // "-nomanymouse" takes back the many-mouse half of "-grabmouse" but leaves the grab flag
       // set, so the two settings have to be read separately.
       EXPECT_TRUE(video::video_flag(video::VF_GRAB_MOUSE));
       EXPECT_FALSE(active_game->get_manymouse()); }},
    {"manymouse", "flarn", "vldp", {"-manymouse"}, true, {}, {}, [] { EXPECT_TRUE(active_game->get_manymouse()); }},
    {"nomanymouse", "flarn", "vldp", {"-NOMANYMOUSE", "-manymouse"}, true, {}, {}, [] {
       // The ban holds in either order: here it comes before "-manymouse", in the "-grabmouse" row
       // it comes after, and both end with many-mouse support off. The capitals also show that
       // option words match in any case.
       EXPECT_FALSE(active_game->get_manymouse()); }},
    {"idleexit", "lair", "vldp", {"-idleexit", "60"}, true, {}, {"Setting idleexit to 60 "}, [] {
       // Seconds on the command line, milliseconds in the engine: 60 becomes 60000.
       EXPECT_EQ(input_get_idleexit(), 60000u); }},
    {"idleexit negative does not wrap", "lair", "vldp", {"-idleexit", "-1"}, true, {}, {}, [] {
       // The stored time is unsigned, so a plain conversion of -1 would give a huge timeout. It
       // ends as 0, which means no idle exit.
       EXPECT_EQ(input_get_idleexit(), 0u); }},

    // Accepted without effect.
    {"noserversend", "lair", "vldp", {"-noserversend", "-serversend", "-nolog"}, true, {}, {}, nullptr},

    // Sound.
    {"nosound", "lair", "vldp", {"-NoSound"}, true, {}, {"Disabling sound..."}, [] { EXPECT_FALSE(sound::is_enabled()); }},
    {"volume_vldp", "lair", "vldp", {"-volume_vldp", "32"}, true, {}, {}, [] {
       // A value inside the range is stored as it is, with no scaling.
       EXPECT_EQ(sound::get_chip_vldp_volume(), 32u); }},
    {"volume_vldp above 64 is ignored", "lair", "vldp", {"-volume_vldp", "65"}, true, {}, {}, [] {
       // 64 is both the top of the range and the load-time value. A value of 65 is dropped without
       // an error, so the volume still reads 64 and the result stays true.
       EXPECT_EQ(sound::get_chip_vldp_volume(), 64u); }},
    {"volume_nonvldp", "lair", "vldp", {"-volume_nonvldp", "0"}, true, {}, {}, [] {
       // Zero is a real volume here and must not be mistaken for a missing value.
       EXPECT_EQ(sound::get_chip_nonvldp_volume(), 0u); }},
    {"startsilent", "lair", "vldp", {"-startsilent"}, true, {}, {"Starting silent..."}, [] {
       // Starting silent is kept apart from "-nosound", which the sound rows check through
       // is_enabled instead.
       EXPECT_TRUE(sound::get_start_silent()); }},

    // The game.
    {"nocrc", "lair", "vldp", {"-nocrc"}, true, {}, {"Disabling ROM CRC check..."}, nullptr},
    {"cheat", "lair", "vldp", {"-cheat"}, true, {}, {}, nullptr},
    {"fastboot", "lair", "vldp", {"-fastboot"}, true, {}, {}, [] { EXPECT_TRUE(active_game->get_fastboot()); }},
    {"prefer_samples", "lair", "vldp", {"-prefer_samples"}, true, {}, {}, nullptr},
    {"noissues", "lair", "vldp", {"-noissues"}, true, {}, {}, [] { EXPECT_EQ(active_game->get_issues(), nullptr); }},
    {"preset", "lair", "vldp", {"-preset", "2"}, true, {}, {}, nullptr},
    {"version", "lair", "vldp", {"-version", "3"}, true, {}, {}, [] {
       // The version number can change which ROM set the game stands for: version 3 of lair
       // changes its short name to "lair_e", so code that reads the short name must do so after
       // the options are parsed.
       EXPECT_STREQ(active_game->get_short_name(), "lair_e"); }},
    {"bank", "lair", "vldp", {"-bank", "1", "101"}, true, {}, {}, [] { EXPECT_EQ(lair_board()->dip_b(), 0xFA); }},
    {"bank the game refuses", "lair", "vldp", {"-bank", "9", "1"}, false, {}, {}, nullptr},
    {"bank after a refusal is not applied", "lair", "vldp", {"-trace", "-bank", "1", "101"}, false,
     {"Needs to be compiled in debug mode for this to work"}, {}, [] { EXPECT_EQ(lair_board()->dip_b(), 0xD8); }},
    {"vertical_stretch on cliff", "cliff", "vldp", {"-vertical_stretch", "10"}, true, {}, {}, [] {
       // The stored value is 24 minus the argument: 10 gives 14. Comparing with the typed number
       // would be wrong.
       EXPECT_EQ(active_game->get_vertical_stretch(), 14); }},
    {"vertical_stretch on a cliff-derived game", "gtg", "vldp", {"-vertical_stretch", "24"}, true, {}, {}, [] {
       // A game derived from cliff follows the same rule, and the upper limit of 24 gives 24 - 24
       // = 0.
       EXPECT_EQ(active_game->get_vertical_stretch(), 0); }},
    {"vertical_stretch elsewhere", "lair", "vldp", {"-vertical_stretch", "1"}, true, {}, {}, [] {
       // Other games accept the option without acting on it. Applied, 1 would give 23, but the
       // value still reads 24. The range is checked for these games too, as the next row shows.
       EXPECT_EQ(active_game->get_vertical_stretch(), 24); }},
    {"vertical_stretch out of range", "lair", "vldp", {"-vertical_stretch", "25"}, false,
     {"Vertical stretch. Values [1-24]"}, {}, nullptr},

    // Scoreboards.
    {"scoreboard", "lair", "vldp", {"-scoreboard"}, true, {}, {"Enabling external scoreboard..."}, [] {
       // Type 1 is the external scoreboard alone. The USB rows below show how the types combine.
       EXPECT_EQ(get_scoreboard_type(), 1); }},
    {"scoreport by name", "lair", "vldp", {"-scoreport", "parport1"}, true, {}, {"Setting scoreboard port to 1"}, [] {
       // A port may be given by name, and "parport1" comes down to the number 1.
       EXPECT_EQ(get_scoreboard_port(), 1u); }},
    {"scoreport first port by number", "lair", "vldp", {"-scoreport", "0"}, true, {}, {"Setting scoreboard port to 0"}, [] {
       // Port 0 is valid, so a zero here is not a failed conversion.
       EXPECT_EQ(get_scoreboard_port(), 0u); }},
    // No parallel port on the test machine is at 0x3bc: the value is taken all the same.
    {"scoreport address of no port", "lair", "vldp", {"-scoreport", "3BC"}, true, {}, {"Setting scoreboard port to 3bc"}, [] {
       // The value is read as hexadecimal, which is why "3BC" is accepted and becomes 0x3BC. The
       // note prints it back in lower-case hexadecimal.
       EXPECT_EQ(get_scoreboard_port(), 0x3BCu); }},
    {"usbscoreboard", "lair", "vldp", {"-scoreboard", "-usbscoreboard", "com", "3", "9600"}, true, {},
     {"Enabling USB scoreboard..."}, [] {
       // The "COM" form takes three words: the keyword in any case, a port from 1 to 9 and a baud
       // rate.
       EXPECT_EQ(get_usb_port(), 3);
       EXPECT_EQ(get_usb_baud(), 9600u);
       // The types add up: 1 for the external scoreboard from "-scoreboard" and 2 for the USB one
       // give 3. With USB alone, as in the next row, the type is 2.
       EXPECT_EQ(get_scoreboard_type(), 3); }},
    {"usbscoreboard device path", "lair", "vldp", {"-usbscoreboard", "/dev/ttyUSB0", "57600"}, true, {},
     {"Enabling USB scoreboard..."}, [] {
       // The device form takes two words, path and baud rate, and keeps the path's upper-case
       // letters, which matter on a case-sensitive file system.
       EXPECT_EQ(get_usb_device(), "/dev/ttyUSB0");
       EXPECT_EQ(get_usb_baud(), 57600u);
       EXPECT_EQ(get_scoreboard_type(), 2); }},
    {"usbscoreboard device path without rate", "lair", "vldp", {"-usbscoreboard", "/dev/ttyUSB0"}, false,
     {"-usbscoreboard requires a baud rate after the device path: /dev/DEVICE [BAUD]"}, {}, nullptr},
    {"usbscoreboard bad port", "lair", "vldp", {"-usbscoreboard", "COM", "10", "9600"}, false,
     {"-usbscoreboard requires a COM port number\n and baud rate: COM [1-9] [BAUD]"}, {}, nullptr},
    {"usbscoreboard no baud", "lair", "vldp", {"-usbscoreboard", "COM", "1"}, false,
     {"-usbscoreboard requires a COM port number\n and baud rate: COM [1-9] [BAUD]"}, {}, nullptr},
    {"usbscoreboard after a software scoreboard ends the parse", "lair", "vldp",
     {"-scorebezel", "-usbscoreboard", "COM", "3", "9600"}, false, {}, {"Enabling Scoreboard bezel..."}, [] {
       // The refusal comes before the port is stored, so it reads 0 and not 3. No error text goes
       // with it: the row expects a false result and an empty error list.
       EXPECT_EQ(get_usb_port(), 0); }},
    {"usbserial_rts_on", "lair", "vldp", {"-usbserial_rts_on"}, true, {}, {}, [] { EXPECT_TRUE(get_usb_rts_on()); }},
    {"enable_leds", "lair", "vldp", {"-enable_leds"}, true, {}, {}, [] { EXPECT_TRUE(get_leds_enabled()); }},
    {"scorebezel", "tq", "vldp", {"-scorebezel"}, true, {}, {"Enabling Scoreboard bezel..."}, [] {
       // The bezel sets the display flag as well as the game's software scoreboard. The panel row
       // below expects that flag to stay clear, so the flag is what tells the two apart.
       EXPECT_TRUE(video::video_flag(video::VF_SCORE_DISPLAY));
       EXPECT_TRUE(active_game->get_software_scoreboard()); }},
    {"scorebezel on another board is a note", "esh", "vldp", {"-scorebezel"}, true, {},
     {"NOTE: Scoreboard bezel is not available"}, [] { EXPECT_FALSE(active_game->get_software_scoreboard()); }},
    {"scorebezel with an external scoreboard is a note", "lair", "vldp", {"-scoreboard", "-scorebezel"}, true, {},
     {"NOTE: Scoreboard bezel is not available"}, nullptr},
    {"scorepanel", "ace", "vldp", {"-scorepanel"}, true, {}, {"Enabling Software scoreboard..."}, [] {
       // Both words switch on the software scoreboard, so checking that alone would not notice a
       // panel treated as a bezel.
       EXPECT_FALSE(video::video_flag(video::VF_SCORE_DISPLAY));
       EXPECT_TRUE(active_game->get_software_scoreboard()); }},
    {"scorepanel on another board is a note", "aceeuro", "vldp", {"-scorepanel"}, true, {},
     {"NOTE: Software scoreboard is not available"}, nullptr},
    {"scorebezel_scale", "lair", "vldp", {"-scorebezel_scale", "25"}, true, {}, {}, [] {
       // 25 is the upper limit of the scale, and 26 is refused in a later row.
       EXPECT_EQ(video::get_score_bezel_scale(), 25); }},
    {"scorepanel_scale", "lair", "vldp", {"-scorepanel_scale", "1"}, true, {}, {}, [] {
       // "-scorepanel_scale" writes the same setting as "-scorebezel_scale", so it is read back
       // through the bezel getter. If both are given they do not have separate values.
       EXPECT_EQ(video::get_score_bezel_scale(), 1); }},
    {"scorebezel_scale out of range", "lair", "vldp", {"-scorepanel_scale", "26"}, false, {"Scale values: 1-25"}, {}, nullptr},
    {"auxbezel_scale", "lair", "vldp", {"-auxbezel_scale", "3"}, true, {}, {}, [] { EXPECT_EQ(video::get_aux_bezel_scale(), 3); }},
    {"auxbezel_scale zero", "lair", "vldp", {"-auxbezel_scale", "0"}, false, {"Scale values: 1-25"}, {}, nullptr},
    {"scorepanel_position", "lair", "vldp", {"-scorepanel_position", "0", "-20"}, true, {}, {}, nullptr},
    {"scorebezel_position", "lair", "vldp", {"-scorebezel_position", "5120", "-5120"}, true, {}, {}, nullptr},
    {"scorepanel_position too far", "lair", "vldp", {"-scorepanel_position", "5121", "0"}, false,
     {"Positions require x and y values"}, {}, nullptr},
    {"auxbezel_position", "lair", "vldp", {"-auxbezel_position", "0", "-20"}, true, {}, {}, [] {
       // Zero is a valid coordinate, so the parser has to tell a typed "0" from text that is not a
       // number. The rows below refuse "1a" and also "-0".
       EXPECT_EQ(video::get_aux_bezel_position().x, 0);
       EXPECT_EQ(video::get_aux_bezel_position().y, -20); }},
    {"auxbezel_position at the limits", "lair", "vldp", {"-auxbezel_position", "-5120", "5120"}, true, {}, {}, [] {
       // Both ends of the range belong to it: -5120 and 5120 are accepted, while 5121 is refused
       // in the panel row above.
       EXPECT_EQ(video::get_aux_bezel_position().x, -5120);
       EXPECT_EQ(video::get_aux_bezel_position().y, 5120); }},
    {"auxbezel_position not a number", "lair", "vldp", {"-auxbezel_position", "1a", "2"}, false,
     {"Positions require x and y values"}, {}, nullptr},
    {"auxbezel_position -0", "lair", "vldp", {"-auxbezel_position", "-0", "2"}, false,
     {"Positions require x and y values"}, {}, nullptr},
    {"bezelflip", "lair", "vldp", {"-bezelflip"}, true, {}, {}, [] {
       // One use sets the flag; the next row shows that the option toggles it.
       EXPECT_TRUE(video::video_flag(video::VF_BEZEL_PRIORITY)); }},
    {"bezelflip twice", "lair", "vldp", {"-bezelflip", "-bezelflip"}, true, {}, {}, [] {
       // A second use clears the flag again, so repeating the word on a command line is not
       // harmless as it would be for an option that just sets a flag.
       EXPECT_FALSE(video::video_flag(video::VF_BEZEL_PRIORITY)); }},
    {"scorescreen", "lair", "vldp", {"-scorescreen", "255"}, true, {}, {}, [] { EXPECT_EQ(video::get_scorescreen(), 255); }},
    {"scorescreen out of range is ignored", "lair", "vldp", {"-scorescreen", "256"}, true, {}, {}, [] {
       // An out-of-range screen is dropped without an error and the value stays at -1, in contrast
       // to the scale options, which fail the parse.
       EXPECT_EQ(video::get_scorescreen(), -1); }},
    {"tq_keyboard", "tq_swear", "vldp", {"-tq_keyboard"}, true, {}, {}, [] {
       // The keyboard option belongs to the thayers games; on lair it fails the parse, as a row
       // below shows.
       EXPECT_TRUE(video::video_flag(video::VF_TQ_KEYBOARD));
       EXPECT_TRUE(active_game->get_software_scoreboard()) << "the board's scoreboard becomes the image one"; }},
    {"tqkeys", "tq", "vldp", {"-tqkeys"}, true, {}, {}, [] { EXPECT_TRUE(video::video_flag(video::VF_TQ_KEYBOARD)); }},
    {"tq_keyboard on another game", "lair", "vldp", {"-TQ_Keyboard"}, false,
     {"Invalid argument for game type: -TQ_Keyboard"}, {}, nullptr},
    {"annunbezel", "sae", "vldp", {"-annunbezel"}, true, {}, {}, [] {
       // The bezel flag and the LED setting are separate states that this one option turns on
       // together.
       EXPECT_TRUE(video::video_flag(video::VF_ANNUN_BEZEL));
       EXPECT_TRUE(get_annunbezel_leds()); }},
    {"dedannunbezel", "ace_a", "vldp", {"-dedannunbezel"}, true, {}, {}, [] {
       // The dedicated variant sets the general annunciator flag as well as its own, so code that
       // tests just VF_ANNUN_BEZEL covers both.
       EXPECT_TRUE(video::video_flag(video::VF_ANNUN_BEZEL));
       EXPECT_TRUE(video::video_flag(video::VF_DED_ANNUN_BEZEL)); }},
    {"annunlamps", "ace", "vldp", {"-annunlamps"}, true, {}, {}, [] { EXPECT_TRUE(video::video_flag(video::VF_ANNUN_LAMPS)); }},
    {"annunbezel on another game", "lair", "vldp", {"-annunbezel"}, false,
     {"Invalid argument for game type: -annunbezel"}, {}, [] { EXPECT_FALSE(video::video_flag(video::VF_ANNUN_BEZEL)); }},
    {"annunlamps on another game", "aceeuro", "vldp", {"-annunlamps"}, false,
     {"Invalid argument for game type: -annunlamps"}, {}, nullptr},

    // Video output.
    {"blank_blue", "lair", "vldp", {"-blank_blue"}, true, {}, {}, [] { EXPECT_TRUE(video::video_flag(video::VF_BLANK_BLUE)); }},
    {"horizontal_stretch", "lair", "vldp", {"-horizontal_stretch", "24"}, true, {}, {}, nullptr},
    {"horizontal_stretch zero", "lair", "vldp", {"-horizontal_stretch", "0"}, false,
     {"Horizontal stretch. Values [1-24]"}, {}, nullptr},
    {"luma", "lair", "vldp", {"-luma", "0"}, true, {}, {}, nullptr},
    {"luma 8", "lair", "vldp", {"-luma", "8"}, true, {}, {}, nullptr},
    {"luma out of range", "lair", "vldp", {"-luma", "9"}, false, {"Valid luma values: [0-8]"}, {}, nullptr},
    {"texturestream", "lair", "vldp", {"-texturetarget", "-texturestream"}, true, {},
     {"Reassigning TEXTUREACCESS_STREAMING"}, [] { EXPECT_EQ(video::get_texture_access(), 1); }},
    {"texturetarget", "lair", "vldp", {"-texturestream", "-texturetarget"}, true, {}, {"Forcing TEXTUREACCESS_TARGET"},
     [] { EXPECT_EQ(video::get_texture_access(), 2); }},
    {"opengl", "lair", "vldp", {"-opengl"}, true, {}, {"Enabling SDL_OPENGL"}, [] { EXPECT_TRUE(video::get_opengl()); }},
    {"vulkan", "lair", "vldp", {"-vulkan"}, true, {}, {"Enabling SDL_VULKAN"}, [] { EXPECT_TRUE(video::get_vulkan()); }},
    {"opengl then vulkan", "lair", "vldp", {"-opengl", "-vulkan"}, false, {}, {"Enabling SDL_OPENGL", "Enabling SDL_VULKAN"},
     [] { EXPECT_TRUE(video::get_opengl() && video::get_vulkan()); }},
    {"vulkan then opengl", "lair", "vldp", {"-vulkan", "-opengl"}, false, {}, {"Enabling SDL_VULKAN", "Enabling SDL_OPENGL"},
     nullptr},
    {"alwaysontop", "lair", "vldp", {"-alwaysontop"}, true, {}, {"Setting WINDOW_ALWAYS_ON_TOP"}, [] {
       // The option is a plain flag, but it also prints a note that the row requires.
       EXPECT_TRUE(video::video_flag(video::VF_ALWAYS_ON_TOP)); }},
    {"novsync", "lair", "vldp", {"-novsync"}, true, {}, {}, [] { EXPECT_FALSE(video::video_flag(video::VF_VSYNC)); }},
    {"nosplash", "lair", "vldp", {"-nosplash"}, true, {}, {}, [] { EXPECT_FALSE(video::video_flag(video::VF_SPLASH)); }},
    {"force_aspect_ratio", "lair", "vldp", {"-ignore_aspect_ratio", "-force_aspect_ratio"}, true, {},
     {"Forcing 4:3 aspect ratio."}, [] {
       // The two aspect options exclude each other and the later word wins: forcing clears the
       // ignore flag set just before it. Both flags are checked because setting one without
       // clearing the other would leave them contradicting each other.
       EXPECT_TRUE(video::video_flag(video::VF_FORCE_ASPECT));
       EXPECT_FALSE(video::video_flag(video::VF_IGNORE_ASPECT)); }},
    {"ignore_aspect_ratio", "lair", "vldp", {"-force_aspect_ratio", "-ignore_aspect_ratio"}, true, {},
     {"Ignoring MPEG aspect ratio headers."}, [] {
       // The same pair in the opposite order, which shows that the last word decides and that
       // neither option has a fixed priority.
       EXPECT_TRUE(video::video_flag(video::VF_IGNORE_ASPECT));
       EXPECT_FALSE(video::video_flag(video::VF_FORCE_ASPECT)); }},
    {"preserve_aspect_ratio", "lair", "vldp", {"-preserve_aspect_ratio"}, true, {},
     {"Preserving video aspect ratio within display area."}, [] { EXPECT_TRUE(video::video_flag(video::VF_PRESERVE_ASPECT)); }},
    {"scanline_shunt", "lair", "vldp", {"-scanline_shunt", "2"}, true, {}, {}, [] { EXPECT_EQ(video::get_scanline_shunt(), 2); }},
    {"scanline_shunt out of range", "lair", "vldp", {"-scanline_shunt", "11"}, false, {"Shunt values: 2-10"}, {}, nullptr},
    {"scanline_alpha", "lair", "vldp", {"-scanline_alpha", "255"}, true, {}, {}, [] {
       // 255 is the upper limit. Zero is refused in the next row, so an alpha of 0 cannot be used
       // to hide the scanlines.
       EXPECT_EQ(video::get_scanline_alpha(), 255); }},
    {"scanline_alpha zero", "lair", "vldp", {"-scanline_alpha", "0"}, false, {"Scanline alpha values: 1-255"}, {}, nullptr},
    {"screen", "lair", "vldp", {"-screen", "254"}, true, {}, {}, nullptr},
    {"screen out of range is ignored", "lair", "vldp", {"-screen", "255"}, true, {}, {}, nullptr},
    {"logos", "lair", "vldp", {"-logos"}, true, {}, {}, [] { EXPECT_TRUE(video::video_flag(video::VF_LOGOS)); }},
    {"teardown_window", "lair", "vldp", {"-teardown_window"}, true, {}, {}, [] { EXPECT_TRUE(video::video_flag(video::VF_TEARDOWN_WINDOW)); }},
    {"fullscreen", "lair", "vldp", {"-fullscreen"}, true, {}, {}, [] { EXPECT_TRUE(video::video_flag(video::VF_FULLSCREEN)); }},
    {"linear_scale", "lair", "vldp", {"-linear_scale"}, true, {}, {}, [] { EXPECT_TRUE(video::video_flag(video::VF_LINEAR_SCALE)); }},
    {"bezel", "lair", "vldp", {"-bezel", "Art/My_Bezel-1.png"}, true, {}, {}, [] {
       // The name is stored in its typed case, and the extension check is case-sensitive too: the
       // next row refuses "Bezel.PNG".
       EXPECT_EQ(video::get_bezel_file(), "Art/My_Bezel-1.png"); }},
    {"bezel keeps its case", "lair", "vldp", {"-bezel", "Bezel.PNG"}, false, {"Invalid -bezel file: Bezel.PNG [Use .png]"},
     {}, nullptr},
    {"bezel with a colon", "lair", "vldp", {"-bezel", "C:bezel.png"}, false, {"Invalid -bezel file: C:bezel.png [Use .png]"},
     {}, nullptr},
    {"bezeldir", "lair", "vldp", {"-bezeldir", "C:\\Art dir/bezels_1.0"}, true, {}, {}, [] {
       // A folder may contain a drive colon, backslashes and spaces. A bezel file name may not
       // contain a colon, as the row with "C:bezel.png" shows, so the two options check their text
       // differently.
       EXPECT_EQ(video::get_bezel_path(), "C:\\Art dir/bezels_1.0"); }},
    {"bezeldir missing", "lair", "vldp", {"-bezeldir"}, false, {"bezeldir switch used but no bezeldir specified!"}, {},
     nullptr},
    {"bezeldir bad characters", "lair", "vldp", {"-bezeldir", "art;rm"}, false, {"Invalid charaters in bezelpath"}, {},
     [] { EXPECT_EQ(video::get_bezel_path(), "bezels"); }},
    {"vertical_screen", "lair", "vldp", {"-vertical_screen"}, true, {}, {}, [] { EXPECT_TRUE(video::video_flag(video::VF_VERTICAL_SCREEN)); }},
    {"scalefactor", "lair", "vldp", {"-scalefactor", "50"}, true, {}, {"Scaling video by 50%"}, [] {
       // The scale is a percentage from 25 to 100, stored as typed. The next row refuses 24.
       EXPECT_EQ(video::get_scale(), 50); }},
    {"scalefactor out of range", "lair", "vldp", {"-scalefactor", "24"}, false, {"Scaling values: 25 to 100"}, {}, nullptr},
    {"shiftx -100", "lair", "vldp", {"-shiftx", "-100"}, true, {}, {}, [] { EXPECT_EQ(video::get_shiftx(), 1); }},
    {"shiftx -99", "lair", "vldp", {"-shiftx", "-99"}, true, {}, {}, [] { EXPECT_EQ(video::get_shiftx(), 1); }},
    {"shifty 100", "lair", "vldp", {"-shifty", "100"}, true, {}, {}, [] { EXPECT_EQ(video::get_shifty(), 200); }},
    {"shiftx zero", "lair", "vldp", {"-shiftx", "0"}, false, {"Shift values: -100 to 100"}, {}, nullptr},
    {"shifty with a letter", "lair", "vldp", {"-shifty", "5a"}, false, {"Shift values: -100 to 100"}, {}, nullptr},
    {"shiftx 101", "lair", "vldp", {"-shiftx", "101"}, false, {"Shift values: -100 to 100"}, {}, nullptr},
    {"rotate", "lair", "vldp", {"-rotate", "90.5"}, true, {}, {}, [] { EXPECT_FLOAT_EQ(video::get_rotate(), 90.5f); }},
    {"rotate 360", "lair", "vldp", {"-rotate", "360"}, true, {}, {}, [] { EXPECT_FLOAT_EQ(video::get_rotate(), 0.0f); }},
    {"x", "lair", "vldp", {"-x", "800"}, true, {}, {"Setting screen width to 800"}, [] { EXPECT_EQ(video::get_screen_width(), 800); }},
    {"y", "lair", "vldp", {"-y", "600"}, true, {}, {"Setting screen height to 600"}, [] {
       // Zero and words that are not numbers are refused for the screen size, and the message then
       // names the bad value instead of the option.
       EXPECT_EQ(video::get_screen_height(), 600); }},
    {"x not a number", "lair", "vldp", {"-x", "wide"}, false, {"Invalid argument for game type: wide"}, {}, nullptr},
    {"y zero", "lair", "vldp", {"-y", "0"}, false, {"Invalid argument for game type: 0"}, {}, nullptr},
    {"overlaybezel", "lair", "vldp", {"-overlaybezel"}, true, {}, {}, [] {
       // The overlay bezel has a flag of its own, apart from the score and annunciator bezels.
       EXPECT_TRUE(video::video_flag(video::VF_OVERLAY_BEZEL)); }},
    {"original_overlay", "dle21", "vldp", {"-original_overlay"}, true, {}, {}, [] {
       // On the boards that support it, the original overlay also makes the scoreboard overlay
       // monochrome, so one word changes two settings.
       EXPECT_TRUE(video::get_original_overlay());
       EXPECT_TRUE(video::video_flag(video::VF_SB_OVERLAY_MONO)); }},
    {"original_overlay on another game", "esh", "vldp", {"-original_overlay"}, false,
     {"Invalid argument for game type: -original_overlay"}, {}, nullptr},
    {"useoverlaysb on lair", "lair", "vldp", {"-useoverlaysb", "2"}, true, {}, {}, [] {
       // The argument is stored directly as the mode. Modes 1 and 2 are accepted, and 3 is refused
       // below.
       EXPECT_EQ(video::get_overlay_scoreboard_mode(), 2);
       EXPECT_NE(lair_board(), nullptr); }},
    {"useoverlaysb on thayers", "tq_alt", "vldp", {"-useoverlaysb", "1"}, true, {}, {}, [] {
       // "tq_alt" stands for the thayers side of the check, while the mach3 row shows a game that
       // is refused.
       EXPECT_EQ(video::get_overlay_scoreboard_mode(), 1); }},
    {"useoverlaysb bad value", "lair", "vldp", {"-useoverlaysb", "3"}, false,
     {"-useoverlaysb requires an argument of 1 or 2"}, {}, nullptr},
    {"useoverlaysb on another game", "mach3", "vldp", {"-useoverlaysb", "1"}, false,
     {"-useoverlaysb is not supported in this game"}, {}, nullptr},
    {"sboverlaymono", "tq", "vldp", {"-sboverlaymono"}, true, {}, {}, [] { EXPECT_TRUE(video::video_flag(video::VF_SB_OVERLAY_MONO)); }},
    {"sboverlaymono on another game", "cliff", "vldp", {"-sboverlaymono"}, false,
     {"Invalid argument for game type: -sboverlaymono"}, {}, nullptr},
    {"nospeech", "tq", "vldp", {"-nospeech"}, true, {}, {}, [] {
       const auto* tq = dynamic_cast<const thayers*>(active_game);
       // An ASSERT inside the lambda returns from the lambda alone, which is enough here to keep a
       // null pointer from being dereferenced below.
       ASSERT_NE(tq, nullptr);
       EXPECT_FALSE(tq->speech_on());
       // Turning speech off also leaves subtitles on, so the player still gets the text, and the
       // game then reports no issues.
       EXPECT_TRUE(tq->subtitles_on());
       EXPECT_EQ(tq->get_issues(), nullptr); }},
    {"nospeech on another game", "lair", "vldp", {"-nospeech"}, false,
     {"-nospeech: Switch not supported for this game..."}, {}, nullptr},
    {"nohwaccel", "lair", "vldp", {"-nohwaccel"}, true, {}, {}, [] { EXPECT_TRUE(video::video_flag(video::VF_NOHWACCEL)); }},
    {"trace", "lair", "vldp", {"-trace"}, false, {"Needs to be compiled in debug mode for this to work"}, {}, nullptr},

    // The frame modifier of the PAL discs.
    {"pal_dl", "lair", "vldp", {"-pal_dl"}, true, {}, {"Setting up for the PAL Dragon's Lair disc"}, [] {
       // The modifiers are told apart by number: 2 and 3 for the two PAL discs, 4 and 5 for their
       // Software Corner versions and 1 for the Space Ace '91 disc.
       EXPECT_EQ(get_framemod(), 2); }},
    {"pal_sa", "ace", "vldp", {"-pal_sa"}, true, {}, {"Setting up for the PAL Space Ace disc"}, [] {
       EXPECT_EQ(get_framemod(), 3); }},
    {"pal_dl_sc", "lair", "vldp", {"-pal_dl_sc"}, true, {}, {"Setting up for the PAL Dragon's Lair Software Corner disc"},
     [] { EXPECT_EQ(get_framemod(), 4); }},
    {"pal_sa_sc", "ace", "vldp", {"-pal_sa_sc"}, true, {}, {"Setting up for the PAL Space Ace Software Corner disc"}, [] {
       // The "_sc" words begin with the whole of a shorter option, so 5 and not 3 shows that the
       // full word was matched.
       EXPECT_EQ(get_framemod(), 5); }},
    {"spaceace91", "ace", "vldp", {"-spaceace91"}, true, {}, {"Setting to play a Space Ace '91 disc"}, [] {
       // This one is not a PAL disc, but it uses the same modifier setting, so it cannot be
       // combined with the PAL ones.
       EXPECT_EQ(get_framemod(), 1); }},

    // The loop itself.
    {"unknown option ends the parse", "lair", "vldp", {"-nosuch", "-nosound"}, false, {unknown_words, "-nosuch"}, {}, [] {
       // An unknown word stops the loop at once: "-nosound" comes after it and is not reached, so
       // sound is still on. Refused values, in contrast, let the loop go on, as the row with
       // "-luma 9" shows.
       EXPECT_TRUE(sound::is_enabled()); }},
    {"an empty word ends the parse", "lair", "vldp", {"-nosound", "", "-nosuch"}, true, {}, {}, [] {
       // An empty word counts as the end of the command line, not as an error. What came before it
       // has taken effect, and "-nosuch" behind it is not read, so the result stays true.
       EXPECT_FALSE(sound::is_enabled()); }},
    {"refusals go on and keep the result false", "lair", "vldp", {"-luma", "9", "-bezeldir", "art", "-nosound"}, false,
     {"Valid luma values: [0-8]"}, {"Disabling sound..."}, [] { EXPECT_EQ(video::get_bezel_path(), "art"); }},
    {"a missing value reads as 0", "lair", "vldp", {"-scalefactor"}, false, {"Scaling values: 25 to 100"}, {}, nullptr},
    {"an option word is never cut", "lair", "vldp", {std::string("-nosound") + std::string(400, 'x')}, false,
     {unknown_words, std::string("-nosound") + std::string(400, 'x')}, {}, nullptr},
};
// clang-format on

class EngineOptions : public engine_test::ParseTest, public ::testing::WithParamInterface<option_case> {};

// Runs once for each row of cases. The row gives everything that is expected, so a new option is
// covered by adding rows and not by changing this body.
TEST_P(EngineOptions, AcceptsOrRefusesAsTheTableSays) {
  const option_case& c = GetParam();
  // The parse leaves its effects in global state such as active_game and the sound and video
  // settings, which is where check finds them; the report holds just the result and the texts.
  const parse_report r = parse_options(c.game, c.player, c.options);
  EXPECT_EQ(r.result, c.result);
  // Errors are compared as a whole list, so an extra error or a changed order fails too. Notes are
  // looked up one by one below, because a parse may print others that a row does not list.
  EXPECT_EQ(r.errors, c.errors);
  for (const std::string& note : c.notes)
    EXPECT_NE(std::find(r.notes.begin(), r.notes.end(), note), r.notes.end()) << "missing note: " << note;
  // A row with nullptr holds an empty std::function, which tests as false here; calling it would
  // throw std::bad_function_call.
  if (c.check) c.check();
}

// Test names in GoogleTest may hold just letters, digits and underscores, and must be unique in
// the suite. The label "shiftx -100" becomes "shiftx__100", so two labels that differ in
// punctuation alone would collide.
std::string case_name(const ::testing::TestParamInfo<option_case>& info) {
  std::string name;
  // The cast matters because std::isalnum is undefined for negative values, which a plain char can
  // hold.
  for (const char* p = info.param.label; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

// Passing case_name puts the row's label in the test name, so a failure shows which option broke
// instead of a bare index.
INSTANTIATE_TEST_SUITE_P(EveryOption, EngineOptions, ::testing::ValuesIn(cases), case_name);

using EngineOptionsParse = engine_test::ParseTest;

TEST_F(EngineOptionsParse, HomedirAsTheLastWordFailsBeforeAnyGameExists) {
  // No folder is added here, unlike in the other tests, since the point is a "-homedir" with
  // nothing after it.
  const parse_report r = parse({"lair", "vldp", "-homedir"});
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.errors, strings{"homedir switch used but no homedir specified!"});
  // The failed pre-scan leaves the home folder at the current directory.
  EXPECT_EQ(home_paths::home_dir(), ".");
  EXPECT_EQ(active_game, nullptr);
  EXPECT_EQ(active_player, nullptr);
}

TEST_F(EngineOptionsParse, OnlyTheFirstFolderOptionsTakeEffect) {
  // Each folder option is given twice with different values, so a parse that let the last one win
  // would be caught by both getters.
  const parse_report r =
      parse({"lair", "vldp", "-homedir", root + "/h1", "-homedir", root + "/h2", "-ramdir", "r1", "-ramdir", "r2"});
  EXPECT_TRUE(r.result);
  EXPECT_EQ(home_paths::home_dir(), root + "/h1");
  EXPECT_EQ(home_paths::ram_dir(), "r1");
  EXPECT_TRUE(std::filesystem::is_directory(root + "/h1"));
  // The ignored word must not leave a trace on disk either: the first home folder is created and
  // the second is not.
  EXPECT_FALSE(std::filesystem::exists(root + "/h2"));
}

// A cut folder word would name another folder, and the engine creates its home and RAM folders:
// folder words of any length are taken whole, and the ROM folder is never created.
TEST_F(EngineOptionsParse, FolderWordsAreNeverCut) {
  // 100 characters in a single name stays within the usual limit of 255 for one path component, so
  // the folder can really be created.
  const std::string ram(100, 'r');
  // Both paths grow by 61 characters at a time, a slash and 60 letters, until they pass 600 and
  // 500. Splitting them up keeps each component short enough for the file system while the whole
  // word is long.
  std::string home = root, roms = root;
  while (home.size() < 600) home += "/" + std::string(60, 'h');
  while (roms.size() < 500) roms += "/" + std::string(60, 'm');
  // Just the parent is made here, so the last folder of the home path must come from the parse
  // itself and its existence below proves something.
  std::filesystem::create_directories(std::filesystem::path(home).parent_path());
  EXPECT_TRUE(parse({"lair", "vldp", "-homedir", home, "-ramdir", ram, "-romdir", roms}).result);
  EXPECT_EQ(home_paths::home_dir(), home);
  EXPECT_EQ(home_paths::ram_dir(), ram);
  EXPECT_EQ(home_paths::rom_dir(), roms);
  EXPECT_TRUE(std::filesystem::is_directory(home));
  // The RAM folder was given as a relative name and is looked up from the current directory, not
  // from the home folder.
  EXPECT_TRUE(std::filesystem::is_directory(ram));
  EXPECT_FALSE(std::filesystem::exists(roms)) << "a ROM folder is only read";
  EXPECT_FALSE(std::filesystem::exists(home.substr(0, 399))) << "nothing made from a cut word";
}

// One load's options must not reach the next: every option value starts from its load-time value
// at each parse.
TEST_F(EngineOptionsParse, NoOptionLeaksIntoTheNextParse) {
  // The first parse moves many settings away from their load-time values and has to succeed
  // itself, or the checks after the second parse would prove nothing.
  ASSERT_TRUE(
      parse({"lair",         "vldp",         "-homedir", root + "/h",    "-ramdir",      "saves",       "-nosound",
             "-startsilent", "-idleexit",    "30",       "-nomanymouse", "-gamepad",     "-scoreboard", "-framefile",
             "f.txt",        "-volume_vldp", "10",       "-blank_blue",  "-scalefactor", "50"})
          .result);
  // These two checks confirm that the first parse really changed the state, here with 30 seconds
  // stored as 30000 milliseconds.
  ASSERT_FALSE(sound::is_enabled());
  ASSERT_EQ(input_get_idleexit(), 30000u);

  // The second parse repeats none of the earlier options except the home folder. It adds
  // "-manymouse", which a "-nomanymouse" left over from the first parse would block.
  const parse_report r = parse({"flarn", "vldp", "-homedir", root + "/h", "-manymouse"});
  EXPECT_TRUE(r.result);
  EXPECT_TRUE(sound::is_enabled());
  EXPECT_FALSE(sound::get_start_silent());
  EXPECT_EQ(sound::get_chip_vldp_volume(), 64u);
  EXPECT_EQ(input_get_idleexit(), 0u);
  EXPECT_FALSE(input().gamepad_mode);
  // The permission and the game's own setting are both checked, because the first belongs to the
  // command line and the second to the newly made game.
  EXPECT_TRUE(cmdline_manymouse_allowed());
  EXPECT_TRUE(active_game->get_manymouse());
  EXPECT_EQ(get_scoreboard_type(), 0);
  EXPECT_FALSE(video::video_flag(video::VF_BLANK_BLUE));
  // 100 is the unscaled size, so the 50 from the first parse is gone.
  EXPECT_EQ(video::get_scale(), 100);
  EXPECT_EQ(home_paths::ram_dir(), "");
}

TEST(EnginePathText, AllowsOnlyFolderCharacters) {
  // This one string holds each kind of punctuation a folder may need here: colon, backslash,
  // slash, underscore, dot, space and hyphen.
  EXPECT_TRUE(path_text_is_valid("C:\\Games/lair_1.0 -x", 255));
  EXPECT_FALSE(path_text_is_valid("a;b", 255));
  EXPECT_FALSE(path_text_is_valid("a$b", 255));
  // The bad character is the fourth and the limit is 3, so it is not looked at. A caller has to
  // pass a limit at least as long as its text to have all of it checked.
  EXPECT_TRUE(path_text_is_valid("abc;", 3));  // only the first max_len characters count
  // With a limit of 0 no character is examined, so any text passes.
  EXPECT_TRUE(path_text_is_valid("$$$", 0));
}

}  // namespace
