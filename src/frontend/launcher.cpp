/*
 * Works out from files on disk how a game is started and turns that into argument words. A batch
 * file is cut into lines and words until a known executable turns up; the words after it become
 * the launch's arguments, and a scripted launch is then rewritten as a generated framefile plus a
 * new word list. Framefiles are also looked up by game name through a prefix table, and a file of
 * extra words is appended to the shared argument vector. The saved working folder is one string
 * handed out by reference; restoring it also empties it.
 */
#include "frontend/launcher.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "frontend/arg_vector.h"
#include "ground/log.h"
#include "ground/paths_basic.h"
#include "ground/wrk_file.h"

namespace {

// A longer batch file is not refused: reading stops once the text passes this size, and the part
// read so far is searched.
constexpr size_t batch_read_limit = 65535;
// A file of extra words holds a line or two; one this large is not one, and is not read whole.
constexpr size_t commands_read_limit = 1u << 20;

struct executable_name {
  const char* name;
  bool scripted;
};
const executable_name executables[] = {
    {"flarn", true},   {"flarn.exe", true},  {"flarn32.exe", true},   {"lorvek", false},
    {"lorvek.exe", false}, {"vantrel", false}, {"vantrel.exe", false},
};

struct framefile_names {
  const char* prefix;
  const char* names;
};
// The first row whose prefix starts the game name wins, so a longer prefix must stand above a
// shorter one it begins with: "cobraconv" before "cobra", "lair2" and "laireuro" before "lair".
const framefile_names lr_framefile_names[] = {
    {"ace", "ace"},           {"sae", "ace"},
    {"astron", "astron"},     {"blazer", "blazer"},
    {"badland", "badlands"},  {"begar", "bega"},
    {"bega", "bega"},         {"cobraconv", "cobraconv"},
    {"cobra", "cobraab,cobra"}, {"cliff", "cliff"},
    {"gtg", "g2g,gtg"},       {"dle", "lair"},
    {"lair2", "lair2"},       {"laireuro", "laireuro,lair"},
    {"lair", "lair"},         {"esh", "esh"},
    {"firefox", "firefox"},   {"galaxy", "galaxy"},
    {"sdq", "sdq,superdon"},  {"superdon", "superdon,sdq"},
    {"tq", "tq"},             {"roadblaster", "roadblaster,rb"},
    {"rb", "roadblaster,rb"},
};

std::string saved_cwd;

// False when the file cannot be opened or a read fails (a folder opens, then fails its first read).
bool read_whole_file(const std::string& path, std::string& text, size_t limit) {
  FILE* file = wrk_fopen(path.c_str(), "rb");
  if (!file) return false;
  char piece[1024];
  size_t n;
  while ((n = std::fread(piece, 1, sizeof piece, file)) > 0) {
    text.append(piece, n);
    // The text can end up to one piece longer than the limit, which is how a caller can tell that
    // the file was too large.
    if (text.size() > limit) break;
  }
  // The error flag has to be read before fclose, which ends the life of the stream.
  const bool read = !std::ferror(file);
  std::fclose(file);
  return read;
}

// Splits one line into words: quotes switch quoting and are dropped; "" makes an empty word.
std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false, quoted = false;
  // Quotes inside a word join its parts: a"b c"d gives the single word ab cd. An unclosed quote
  // runs to the end of the text.
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The index runs one past the last character so that a final line without a line end is kept.
  // "\r\n" leaves an empty piece between its two characters, which is dropped like any blank line.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    if (i > start) lines.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return lines;
}

const executable_name* match_executable(const std::string& word) {
  std::string name = lower_moved(path_basename(word));
  // A batch line may start with @ to suppress its echo, so "@flarn.exe" has to match "flarn.exe".
  if (!name.empty() && name[0] == '@') name.erase(0, 1);
  for (const auto& exe : executables)
    if (name == exe.name) return &exe;
  return nullptr;
}

std::vector<std::string> split_list(const std::string& list) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
    items.push_back(list.substr(start, comma - start));
  items.push_back(list.substr(start));
  return items;
}

// Turns a percentage into the range 0 to 64, rounding down: 50 gives 32, 33 gives 21, 150 is held
// at 100 and gives 64. Text without a leading number counts as 0.
std::string volume_word(const std::string& value) {
  const long percent = std::min(std::max(std::strtol(value.c_str(), nullptr, 10), 0L), 100L);
  return std::to_string(percent * 64 / 100);
}

}  // namespace

// The first known executable in the file decides the result, and later lines are not looked at.
// Words before it on its line are skipped, so a command that starts the executable does no harm. A
// launch that is not scripted needs at least two words after the executable; with fewer the result
// is false although `out` has been filled.
bool read_batch_launcher(const std::string& path, batch_launch& out) {
  std::string text;
  if (!read_whole_file(path, text, batch_read_limit)) return false;
  for (const std::string& line : split_lines(text)) {
    const std::vector<std::string> words = split_words(line);
    for (size_t i = 0; i < words.size(); ++i) {
      const executable_name* exe = match_executable(words[i]);
      if (!exe) continue;
      out.bat_path = path;
      out.bat_dir = path_dirname(path);
      out.args.assign(words.begin() + long(i) + 1, words.end());
      out.scripted = exe->scripted;
      return exe->scripted || out.args.size() >= 2;
    }
  }
  return false;
}

// Searches the direct subfolders of `base`, not `base` itself. A batch file that cannot be read or
// holds no usable launch does not end the search; the next subfolder is tried.
bool find_batch_launcher(const std::string& base, const std::string& game, batch_launch& out) {
  const std::string target = lower_moved(game) + ".bat";
  DIR* dir = opendir(base.c_str());
  if (!dir) return false;
  std::vector<std::string> subfolders;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    const std::string lower = lower_moved(name);
    if (name == "." || name == ".." || lower == "framefile" || lower == "vldp" || lower == "roms" || lower == "ram")
      continue;
    if (lr_is_directory(base + "/" + name)) subfolders.push_back(name);
  }
  closedir(dir);
  // readdir gives no fixed order; sorting makes the same subfolder win each time when several hold
  // the batch file.
  std::sort(subfolders.begin(), subfolders.end());
  for (const std::string& sub : subfolders) {
    DIR* inner = opendir((base + "/" + sub).c_str());
    if (!inner) continue;
    std::string found;
    while (dirent* entry = readdir(inner)) {
      if (lower_moved(entry->d_name) == target) {
        found = entry->d_name;
        break;
      }
    }
    closedir(inner);
    if (!found.empty() && read_batch_launcher(base + "/" + sub + "/" + found, out)) return true;
  }
  return false;
}

// Reads `args` without changing them and fills `out_args` only on success. When an option is
// repeated the last value counts, and the last bare word is taken as the script.
bool batch_launch::make_script_framefile(const std::string& name, const std::string& cache,
                                         std::vector<std::string>& out_args, std::string& error) const {
  std::string video, script, disc_volume, other_volume;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string word = lower_moved(args[i]);
    // Takes the following word as the option's value and moves the loop past it, so the value is
    // not mistaken for the script. An option at the end of the line yields an empty value.
    auto next = [&]() { return i + 1 < args.size() ? args[++i] : std::string(); };
    if (word == "-v")
      video = next();
    else if (word == "-l")
      disc_volume = next();
    else if (word == "-e")
      other_volume = next();
    else if (word == "-d" || word == "-x" || word == "-y" || word == "-a")
      next();
    else if (!word.empty() && word[0] == '-')
      continue;
    else
      script = args[i];
  }
  std::replace(video.begin(), video.end(), '\\', '/');
  std::replace(script.begin(), script.end(), '\\', '/');
  if (video.empty() || script.empty()) {
    error = path_basename(bat_path) + " names no video (-v) or no script";
    return false;
  }
  // The video is taken relative to the batch file's folder, whereas the script word is passed on
  // without a folder.
  const std::string video_path = make_absolute_path(bat_dir + "/" + video);
  if (!wrk_file_exists(video_path.c_str())) {
    error = "Could not open file : " + video_path;
    return false;
  }
  std::string safe_name = name;
  // Keeps the name usable as one file name: "a-b c" becomes "a_b_c".
  for (char& c : safe_name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  const std::string framefile = cache + "/flarn2-" + safe_name + ".txt";
  FILE* file = wrk_fopen(framefile.c_str(), "wb");
  if (!file) {
    error = "Could not write " + framefile;
    return false;
  }
  // The video's folder goes on the first line and its bare file name after the 0, so the two
  // together lead back to the full path.
  std::fprintf(file, "%s\n\n0 %s\n", path_dirname(video_path).c_str(), path_basename(video_path).c_str());
  // Buffered text may reach the disk only on closing, so a full disk can first show here.
  if (std::fclose(file) != 0) {
    error = "Could not write " + framefile;
    return false;
  }
  out_args = {"flarn", "vldp", "-framefile", framefile, "-script", script};
  if (!disc_volume.empty()) out_args.insert(out_args.end(), {"-volume_vldp", volume_word(disc_volume)});
  if (!other_volume.empty()) out_args.insert(out_args.end(), {"-volume_nonvldp", volume_word(other_volume)});
  return true;
}

// Tries the game name itself, then the names of the first matching row: "sdqx" gives sdqx, sdq,
// superdon. Each name is tried in all three places before the next name. An empty string means
// that nothing was found.
std::string lr_find_framefile(const std::string& base, const std::string& game) {
  std::vector<std::string> candidates{game};
  for (const auto& row : lr_framefile_names) {
    if (game.rfind(row.prefix, 0) != 0) continue;
    for (const std::string& n : split_list(row.names)) candidates.push_back(n);
    // Without this stop "cobraconv" would go on to match the "cobra" row and could pick up that
    // game's framefile.
    break;
  }
  for (const std::string& n : candidates) {
    for (const std::string& path :
         {base + "/framefile/" + n + ".txt", base + "/vldp/" + n + "/" + n + ".txt", base + "/" + n + ".lorvek/" + n + ".txt"})
      if (path_is_regular_file(path)) return path;
  }
  return {};
}

void apply_commands_file(const std::string& path) {
  std::string text;
  if (!read_whole_file(path, text, commands_read_limit)) {
    // A missing file is normal; one that is there but cannot be read would drop its words unseen.
    if (access(path.c_str(), F_OK) == 0) LOGW("Could not read %s; its arguments are not applied", path.c_str());
    return;
  }
  if (text.size() > commands_read_limit) {
    LOGW("%s is larger than %zu bytes; its arguments are not applied", path.c_str(), commands_read_limit);
    return;
  }
  // The whole text is split as if it were one line, since line ends count as white space; a quoted
  // word may therefore span lines.
  std::vector<std::string> words = split_words(text);
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i].empty()) continue;
    // The battery-RAM folder is where the engine writes: it stays the home folder's, as it does
    // for launcher files, so a file of extra words cannot send writes anywhere else.
    if (lower_moved(words[i]) == "-ramdir") {
      LOGW("Ignoring %s %s from %s", words[i].c_str(), i + 1 < words.size() ? words[i + 1].c_str() : "",
           path.c_str());
      // Skips the folder after the option too, or it would be appended as a stray word.
      ++i;
      continue;
    }
    lr_args().push_back(std::move(words[i]));
  }
  LOGI("Applied arguments from %s", path.c_str());
}

std::string& lr_saved_cwd() { return saved_cwd; }

// Needs a saved folder: with an empty string chdir fails and the warning is logged. The saved
// folder is forgotten even when the change fails.
void lr_restore_cwd() {
  if (chdir(saved_cwd.c_str()) != 0) LOGW("Could not change back to %s", saved_cwd.c_str());
  saved_cwd.clear();
}
