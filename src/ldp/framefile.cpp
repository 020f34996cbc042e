/*
 * Turns a framefile into a folder and a list of start frames, then answers which video file holds
 * a given disc frame. Loading reads the whole text into memory under a size cap and hands it to
 * the parser, which reports its errors as text for the loader to log. Lookups and the first-video
 * check work on the resulting record alone. Entries stay in the order of the lines and are not
 * sorted, and the lookup depends on that order being ascending.
 */
#include "ldp/framefile.h"

#include <memory>

#include "ground/home_paths.h"
#include "ground/log.h"
#include "ground/numtext.h"
#include "ground/wrk_file.h"

namespace {
// A framefile is a few lines per video file; anything this large is not one.
constexpr uint64_t max_framefile_size = 16u << 20;

bool is_absolute_folder(const std::string& folder) {
  return (!folder.empty() && (folder[0] == '/' || folder[0] == '\\')) || (folder.size() > 1 && folder[1] == ':');
}

std::string line_bytes(const std::string& line) {
  std::string bytes;
  for (const char c : line) bytes += "0x" + numtext::from_i32(static_cast<int8_t>(c), 16, 0) + " ";
  return bytes;
}

struct file_closer {
  void operator()(wrk_file* f) const { wrk_close(f); }
};
}  // namespace

bool parse_framefile(const char* text, const std::string& path, std::string& folder,
                     std::vector<framefile_entry>& entries, uint32_t limit, std::string& error) {
  entries.clear();
  error.clear();
  const char* next = read_text_line(text, folder);
  // Null means that no second line follows; the folder text then tells an empty file from one that
  // stops after its first line.
  if (!next) {
    error = folder.empty() ? "Framefile appears to be empty. Framefile must have at least 2 lines in it."
                           : "Framefile only has 1 line in it. Framefiles must have at least 2 lines in it.";
    return false;
  }
  std::string own_folder;
  // A relative folder line hangs off the framefile's own folder: "video" in "/discs/a.txt" becomes
  // "/discs/video", and the steps below make it "/discs/video/". When the path has no folder part,
  // the line stays relative to the working folder.
  if (!is_absolute_folder(folder) && get_path_directory(path, own_folder)) folder = own_folder + folder;
  for (char& c : folder)
    if (c == '\\') c = '/';
  // File names are appended to the folder directly, so the closing slash has to be present.
  if (folder.empty() || folder.back() != '/') folder += '/';

  uint32_t line_number = 1;
  std::string line, word, rest, name, ignored;
  while (next) {
    next = read_text_line(next, line);
    ++line_number;
    if (!split_first_word(line.c_str(), word, rest)) continue;
    // Checked only after a word was found, so blank lines after the last permitted entry do not
    // count as one too many.
    if (entries.size() >= limit) {
      error = "Framefile has too many entries in it. You can increase the value of MAX_MPEG_FILES and recompile.";
      return false;
    }
    int32_t frame = 0;
    // A frame number beyond 32 bits would wrap into some other, valid-looking frame.
    if (!numtext::to_i32_checked(word.c_str(), frame)) {
      error = "Frame number out of range on line " + numtext::from_u32(line_number, 10, 0) + ": " + line;
      return false;
    }
    // A zero is accepted only when written exactly as "0", so a word that merely leaves the number
    // at 0 is not taken for frame zero. The name ends at the first blank, and whatever follows it
    // on the line is dropped.
    if ((frame == 0 && word != "0") || !split_first_word(rest.c_str(), name, ignored)) {
      error = "Expected a number followed by a string, but on line " + numtext::from_u32(line_number, 10, 0) +
              ", found this: " + line + "(" + line_bytes(line) + ")";
      return false;
    }
    entries.push_back({name, frame});
  }
  if (entries.empty()) {
    error = "Framefile appears to not have any entries in it.";
    return false;
  }
  return true;
}

bool read_frame_conversions(const std::string& framefile_name, framefile& out) {
  // Remembers which path really opened, because the parser resolves a relative folder line against
  // it.
  std::string opened = framefile_name;
  std::unique_ptr<wrk_file, file_closer> file(wrk_open(opened.c_str(), WRK_READ));
  if (!file) {
    opened = home_paths::framefile_path(framefile_name);
    file.reset(wrk_open(opened.c_str(), WRK_READ));
  }
  if (!file) {
    LOGW("Could not open framefile: %s", framefile_name.c_str());
    return false;
  }
  const uint64_t size = file->size;
  // The cap also keeps the size within 32 bits for the narrowing cast at the read below.
  if (size > max_framefile_size) {
    LOGW("framefile read error");
    return false;
  }
  std::string text(size, '\0');
  uint32_t got = 0;
  // A count below the size means that the file shrank after it was opened; a partial text is not
  // parsed.
  if (!wrk_read(text.data(), static_cast<uint32_t>(size), &got, file.get()) || got != size) {
    LOGW("framefile read error");
    return false;
  }
  std::string error;
  // The parser writes straight into the caller's record, so after a failure it may hold a folder
  // and some of the entries.
  if (!parse_framefile(text.c_str(), opened, out.video_folder, out.entries, MAX_MPEG_FILES, error)) {
    LOGW("Framefile Parse Error: %s", error.c_str());
    LOGW("Mpeg Path: %s", out.video_folder.c_str());
    LOGW("---BEGIN FRAMEFILE CONTENTS---\n%s---END FRAMEFILE CONTENTS---", text.c_str());
    return false;
  }
  LOGI("Framefile parse succeeded. Video/Audio directory is: %s", out.video_folder.c_str());
  return true;
}

bool first_video_file_exists(const framefile& frames) {
  if (frames.entries.empty()) {
    LOGW("Framefile seems empty, it's probably invalid. Read the documentation to learn how to create framefiles.");
    return false;
  }
  const std::string path = frames.video_folder + frames.entries[0].name;
  if (wrk_file_exists(path.c_str())) return true;
  printerror(("Could not open file : " + path).c_str());
  return false;
}

// Walks forward while the next entry starts at or before the wanted frame. With files starting at
// 1 and 1000, frame 1200 selects the second and returns 200. A result of 0 is also the offset of a
// file's first frame, so callers must test the name to learn whether anything was found.
uint32_t mpeg_info(const framefile& frames, std::string& name, int32_t disc_frame, int32_t& file_start_frame) {
  name.clear();
  if (frames.entries.empty()) return 0;
  size_t i = 0;
  while (i + 1 < frames.entries.size() && frames.entries[i + 1].start_frame <= disc_frame) ++i;
  const framefile_entry& entry = frames.entries[i];
  if (entry.start_frame > disc_frame) return 0;
  if (entry.name.empty()) {
    LOGW("no filename found");
    return 0;
  }
  name = entry.name;
  file_start_frame = entry.start_frame;
  // Both are 32-bit and the file starts at or before the frame, so the distance fits 32 unsigned
  // bits, though not always 32 signed ones.
  return static_cast<uint32_t>(int64_t(disc_frame) - int64_t(entry.start_frame));
}
