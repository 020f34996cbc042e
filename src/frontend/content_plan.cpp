/*
 * Decides from a content path how a game is started and produces the engine words for it. The path
 * is first split into names, then the plan finds the base folder, the ROM folder and either a
 * framefile or a launcher batch file. Without a launcher, the words are built from the plan, the
 * defaults table and the commands files; a launcher's own words are filtered instead. Planning can
 * rename the game, so the words must be built from the names as planning left them.
 */
#include "frontend/content_plan.h"

#include <unistd.h>

#include <algorithm>

#include "frontend/arg_vector.h"
#include "frontend/options.h"
#include "ground/log.h"
#include "ground/paths_basic.h"

namespace {

// Arguments a launcher front end passes for these games; appended when the content is not
// started through a launcher batch file.
struct game_defaults {
  // Names separated by commas, without spaces: the lookup compares whole names between commas.
  const char* games;
  // Words separated by single or repeated spaces; there is no quoting, so a value cannot contain a
  // space.
  const char* args;
};
const game_defaults lr_game_defaults[] = {
    {"ace,sae,ace_a,ace_a2",
     "-min_seek_delay 1000 -seek_frames_per_ms 20 -bank 0 00000010 -bank 1 00000001 -useoverlaysb 1"},
    {"astron,astronp", "-seek_frames_per_ms 20 -bank 0 00000000 -bank 1 00000000"},
    {"badlands,badlandp", "-min_seek_delay 1000 -seek_frames_per_ms 20 -bank 0 00000000 -bank 1 10000011"},
    {"bega,begar1", "-min_seek_delay 1000 -seek_frames_per_ms 20 -bank 0 00000000 -bank 1 00000111"},
    {"cliff,cliffalt",
     "-min_seek_delay 1000 -seek_frames_per_ms 20 -bank 0 00000000 -bank 1 01000000 -bank 2 00000000 -bank 3 "
     "01111011"},
    {"cobraab,cobra,cobraconv", "-seek_frames_per_ms 20 -bank 0 00000000 -bank 1 01001000"},
    // cobram3 is a mach3 board: one DIP bank (a second "-bank" stops it from starting), which its
    // constructor sets.
    {"cobram3", "-seek_frames_per_ms 20"},
    {"esh,eshalt,eshalt2", "-seek_frames_per_ms 20"},
    {"galaxy,galaxyp,blazer", "-seek_frames_per_ms 20 -bank 0 00000000 -bank 1 00000000"},
    {"gpworld", "-seek_frames_per_ms 20"},
    {"interstellar", "-min_seek_delay 1000 -seek_frames_per_ms 20 -bank 0 00110001 -bank 1 00000000"},
    {"lair", "-min_seek_delay 1000 -seek_frames_per_ms 20 -bank 0 11011001 -bank 1 00100111 -useoverlaysb 1"},
    {"lair2", "-seek_frames_per_ms 20"},
    {"mach3", "-min_seek_delay 1000 -seek_frames_per_ms 20 -bank 0 01000100"},
    {"roadblaster", "-min_seek_delay 1000 -seek_frames_per_ms 20 -bank 0 00000000 -bank 1 00000001"},
    {"sdq", "-min_seek_delay 1000 -seek_frames_per_ms 20 -bank 0 00100001 -bank 1 00000000"},
    {"tq", "-seek_frames_per_ms 20"},
    {"uvt", "-seek_frames_per_ms 20 -bank 0 00000000"},
};

// Launcher words that only concern a desktop window, or that the core sets itself.
const char* const dropped_words[] = {"-fullscreen", "-fullscreen_window", "-noserversend", "-opengl", "-vulkan"};
// Each of these takes the following word with it. Listing an option that has no value would
// swallow an unrelated word.
const char* const dropped_with_value[] = {"-x", "-y", "-sound_buffer", "-homedir", "-ramdir"};

bool is_one_of(const std::string& word, const char* const* list, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (word == list[i]) return true;
  return false;
}

// A Windows path written in a batch file (vldp\lair\lair.txt), read from the launcher's folder:
// with forward slashes when only that spelling names an existing file.
std::string with_forward_slashes_if_only_that_exists(const std::string& word) {
  // A word without a backslash, or one that already names a file, is left alone. When neither
  // spelling exists, the original is returned, so options and plain text with a backslash pass
  // unchanged.
  if (word.find('\\') == std::string::npos || access(word.c_str(), F_OK) == 0) return word;
  std::string forward = word;
  std::replace(forward.begin(), forward.end(), '\\', '/');
  return access(forward.c_str(), F_OK) == 0 ? forward : word;
}

// Repeated spaces yield no empty words: "-bank 0  1" gives "-bank", "0" and "1". After the last
// word, start ends up one past the size, which stops the loop.
void append_split(std::vector<std::string>& args, const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t space = text.find(' ', start);
    const size_t end = space == std::string::npos ? text.size() : space;
    if (end > start) args.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

// Only the last dot splits the name: "Lair.v2.ZIP" gives game "lair.v2", extension "zip" and
// display name "Lair.v2". A name without a dot has an empty extension and is handled as a ROM by
// the planning.
content_names name_content(const char* given) {
  content_names names;
  names.path = make_absolute_path(given);
  const std::string file = path_basename(names.path);
  const std::string lower = lower_moved(file);
  const size_t dot = lower.rfind('.');
  names.game = dot == std::string::npos ? lower : lower.substr(0, dot);
  names.extension = dot == std::string::npos ? std::string() : lower.substr(dot + 1);
  const size_t display_dot = file.rfind('.');
  names.display = display_dot == std::string::npos ? file : file.substr(0, display_dot);
  return names;
}

// Returns nothing on success, otherwise the text shown to the user. On success the plan holds a
// launcher, a framefile or both.
std::optional<std::string> plan_content(content_names& names, content_plan& plan) {
  // A batch file opened directly is the whole plan: the framefile stays empty and no other
  // launcher is searched for.
  if (names.extension == "bat") {
    plan.base = plan.rom = path_dirname(names.path);
    batch_launch launch;
    if (!read_batch_launcher(names.path, launch)) return "No lorvek.exe or Flarn.exe command in " + names.path;
    plan.launch = launch;
    return std::nullopt;
  }
  if (names.extension == "txt") {
    plan.framefile = names.path;
    const std::string folder = path_dirname(names.path);
    const std::string parent = path_dirname(folder);
    // Two layouts are recognised: /g/framefile/lair.txt and /g/vldp/lair/lair.txt both give /g as
    // the base. A framefile anywhere else makes its own folder the base.
    if (lower_moved(path_basename(folder)) == "framefile")
      plan.base = parent;
    else if (lower_moved(path_basename(parent)) == "vldp")
      plan.base = path_dirname(parent);
    else
      plan.base = folder;
    plan.rom = lr_is_directory(plan.base + "/roms") ? plan.base + "/roms" : folder;
    // These short names are replaced before the launcher search and the defaults lookup, which
    // both go by the game name.
    if (names.game == "g2g") names.game = "gtg";
    if (names.game == "rb") names.game = "roadblaster";
  } else {
    plan.rom = path_dirname(names.path);
    plan.base = path_dirname(plan.rom);
    // For /g/roms/lair.zip the base is /g. It drops to the ROM's own folder only when the parent
    // has neither "vldp" nor "framefile" and the ROM's folder has "vldp", as when lair.zip lies
    // beside it.
    if (!lr_is_directory(plan.base + "/vldp") && !lr_is_directory(plan.base + "/framefile") &&
        lr_is_directory(plan.rom + "/vldp"))
      plan.base = plan.rom;
    plan.framefile = lr_find_framefile(plan.base, names.game);
  }
  if (!plan.base.empty()) {
    batch_launch launch;
    // A launcher that is found takes precedence at load even when a framefile is known; the
    // framefile stays in the plan.
    if (find_batch_launcher(plan.base, names.game, launch)) {
      lr_log(LR_LOG_INFO, "%s runs %s, as a launcher front end's batch module does", names.display.c_str(),
             launch.bat_path.c_str());
      plan.launch = launch;
    }
  }
  // A missing framefile is an error only without a launcher, whose words are used instead.
  // build_game_args relies on this and passes the framefile unchecked.
  if (!plan.launch && plan.framefile.empty())
    return "No framefile for '" + names.game + "' under " + plan.base + " (looked in framefile/ and vldp/)";
  return std::nullopt;
}

void append_option_words(std::vector<std::string>& args) {
  if (lr_option_enabled("lorvek_fastboot", true)) args.push_back("-fastboot");
  if (lr_option_enabled("lorvek_prefer_samples", true)) args.push_back("-prefer_samples");
  if (lr_option_enabled("lorvek_blank_searches", true)) args.push_back("-blank_searches");
}

std::vector<std::string> filter_launcher_words(const std::vector<std::string>& words) {
  std::vector<std::string> kept;
  for (size_t i = 0; i < words.size(); ++i) {
    // An empty quoted word would end the engine's command line there, losing every word after it
    // (the core's own "-homedir" among them).
    if (words[i].empty()) continue;
    // The lower-case copy serves only the comparison; the word is kept in its own case, as file
    // names may depend on it.
    const std::string lower = lower_moved(words[i]);
    if (is_one_of(lower, dropped_words, std::size(dropped_words))) continue;
    if (is_one_of(lower, dropped_with_value, std::size(dropped_with_value))) {
      // Skips the value as well: "lair vldp -x 640 -fullscreen" leaves "lair vldp". If the option
      // is the last word, the loop simply ends.
      ++i;
      continue;
    }
    kept.push_back(with_forward_slashes_if_only_that_exists(words[i]));
  }
  return kept;
}

const char* game_default_args(const std::string& game) {
  // The commas added at both ends make only whole names match: "lair" does not hit the "lair2"
  // row, and "cobra" is found in the middle of its list. The first matching row wins.
  for (const auto& row : lr_game_defaults)
    if ((std::string(",") + row.games + ",").find("," + game + ",") != std::string::npos) return row.args;
  return nullptr;
}

// Sources are taken from general to specific places in a fixed order: options, table defaults,
// then the commands files of the ROM, base and system folders. The vector must already hold word
// 0.
void build_game_args(const content_names& names, const content_plan& plan, const std::string& home,
                     const std::string& system) {
  auto& args = lr_args();
  args.insert(args.end(), {names.game, "vldp", "-framefile", plan.framefile, "-romdir", plan.rom, "-homedir",
                           home, "-noissues"});
  append_option_words(args);
  if (const char* defaults = game_default_args(names.game)) {
    append_split(args, defaults);
    lr_log(LR_LOG_INFO, "a launcher front end settings for %s: %s", names.game.c_str(), defaults);
  }
  apply_commands_file(plan.rom + "/" + names.game + ".commands");
  // When both folders are the same, the file was applied just above and must not be applied twice.
  if (plan.base != plan.rom) apply_commands_file(plan.base + "/" + names.game + ".commands");
  if (!system.empty()) apply_commands_file(system + "/lorvek/" + names.game + ".commands");
}
