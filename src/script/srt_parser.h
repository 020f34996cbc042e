// SRT subtitle files as the engine reads them: entries of a number line, a timing line
// "h:m:s,ms --> h:m:s,ms" and text lines up to a blank line, the times turned into disc frames at a
// given frame rate. The bytes come from a script's file, so nothing here trusts them: every line is
// read inside the bytes, numbers that overflow are held at their limits, and an entry whose timing
// line is broken is skipped with a warning.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One subtitle: shown from its first to its last disc frame (inclusive); its lines trimmed and
// joined with line feeds, kept as the file's bytes.
struct m_srtType {
  int start_frame = 0;
  int end_frame = 0;
  std::string text;
};

struct srt_parse_result {
  std::vector<m_srtType> entries;
  // Why entries were skipped, the first few of them; `skipped` counts them all.
  std::vector<std::string> warnings;
  size_t skipped = 0;
  // True when at least one time was turned into a frame (the rate then mattered).
  bool converted = false;
};

constexpr size_t srt_warnings_kept = 8;

// frame = trunc(seconds x fps + 0.5), held within the int range.
int srt_time_to_frame(int hours, int minutes, int seconds, int milliseconds, double fps);
srt_parse_result parse_srt(std::string_view bytes, double fps);
