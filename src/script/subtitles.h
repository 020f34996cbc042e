// Subtitles from an SRT file, shown on the banner line at the disc frames their times give: the
// file's times become frames at the disc frame rate when it loads, so the subtitles follow the
// disc, not the clock. Each frame's step looks up the entry of the player's current frame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "script/srt_parser.h"

class script_engine;

// A file larger than any subtitle file is not read.
constexpr size_t srt_file_limit = 8u << 20;

class subtitles {
 public:
  // The file's entries at the frame rate; none for a file that does not open, is too large or
  // holds no valid entry. The path is the script's, taken as given (a relative one from the script
  // state's working folder); a FIFO or device is never read. Skipped entries are logged; a rate of
  // 0 while the engine runs is fatal.
  static std::vector<m_srtType> load_file(script_engine& engine, const std::string& path, double fps);

  // srtLoad: the list emptied, then filled from the file at the disc frame rate; false (and
  // subtitles off) when that gives no entry.
  bool load(script_engine& engine, const std::string& path);
  // Once per frame while subtitles are on: the entry that contains the current frame goes to the
  // banner; when none does, a subtitle the step put there is taken away.
  void step(script_engine& engine);
  void set_line(int64_t percent);

  const std::vector<m_srtType>& entries() const { return list_; }
  size_t cached_position() const { return cached_; }
  int line() const { return line_; }

 private:
  // The entry of `frame`: the cached one or the next, else found by search; null when none.
  const m_srtType* entry_at(int64_t frame);

  std::vector<m_srtType> list_;
  size_t cached_ = 0;
  int line_ = 80;
};
