/*
 * Reads and sets lock-key LEDs through brightness files. Both operations scan the folder in root
 * anew at each call, so keyboards plugged in or removed meanwhile are taken into account.
 */
#include "scoreboard/keyboard_leds.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

namespace keyboard_leds {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDefaultRoot = "/sys/class/leds";
std::string root = kDefaultRoot;

std::string_view suffix_of(uint16_t flag) {
  switch (flag) {
    case SCROLL_LOCK:
      return "::scrolllock";
    case NUM_LOCK:
      return "::numlock";
    case CAPS_LOCK:
      return "::capslock";
    default:
      return {};
  }
}

// The brightness files of the indicator on every keyboard.
std::vector<fs::path> brightness_files(uint16_t flag) {
  std::vector<fs::path> files;
  const std::string_view suffix = suffix_of(flag);
  // A flag that is not exactly one indicator, such as 3, matches no files, so set_indicator
  // returns 0 and indicator_on returns false.
  if (suffix.empty()) return files;
  std::error_code error;
  for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // The name must be longer than the suffix: "input3::numlock" matches, a bare "::numlock" does
    // not.
    if (name.size() > suffix.size() && std::string_view(name).substr(name.size() - suffix.size()) == suffix)
      files.push_back(it->path() / "brightness");
  }
  return files;
}

}  // namespace

uint32_t set_indicator(uint16_t flag, bool on) {
  uint32_t result = 0;
  for (const fs::path& file : brightness_files(flag)) {
    std::FILE* f = std::fopen(file.c_str(), "w");
    const bool written = f && std::fputs(on ? "1\n" : "0\n", f) >= 0;
    // Taken before fclose, which may change errno.
    const int error = errno;
    // Output is buffered, so a refused write may only show up when the file is closed.
    const bool closed = f && std::fclose(f) == 0;
    if (!written || !closed) result = uint32_t(error ? error : EIO);
  }
  return result;
}

bool indicator_on(uint16_t flag) {
  for (const fs::path& file : brightness_files(flag)) {
    std::FILE* f = std::fopen(file.c_str(), "r");
    if (!f) continue;
    unsigned level = 0;
    const bool read = std::fscanf(f, "%u", &level) == 1;
    std::fclose(f);
    // Any level above 0 counts as lit, and the first lit keyboard settles the answer.
    if (read && level != 0) return true;
  }
  return false;
}

void set_root(const std::string& folder) { root = folder; }
void use_default_root() { root = kDefaultRoot; }

}  // namespace keyboard_leds
