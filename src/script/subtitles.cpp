#include "script/subtitles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "script/lua/asset_reads.h"
#include "script/reporting.h"

namespace {

// The file's bytes, read as the script's own reads are (no path translation: the path is used as
// the script gives it); none for a file that does not open or is larger than any subtitle file.
// A file that is there but is not read (a FIFO, a device, one too large) is worth a line.
std::optional<std::string> read_srt(const script_engine& engine, const std::string& path) {
  std::string bytes;
  const int error = read_script_asset(engine.paths, path, srt_file_limit, bytes);
  if (error == EFBIG)
    QVX_LOG(plog::warning, "SRT %s: more than any subtitle file (%zu bytes); not read", path.c_str(), srt_file_limit);
  else if (error && error != ENOENT)
    QVX_LOG(plog::warning, "SRT %s: %s; not read", path.c_str(), std::strerror(error));
  if (error) return std::nullopt;
  return bytes;
}

bool contains(const m_srtType& entry, int64_t frame) { return entry.start_frame <= frame && frame <= entry.end_frame; }

}  // namespace

std::vector<m_srtType> subtitles::load_file(script_engine& engine, const std::string& path, double fps) {
  const std::optional<std::string> bytes = read_srt(engine, path);
  if (!bytes) return {};
  srt_parse_result parsed = parse_srt(*bytes, fps);
  for (const std::string& warning : parsed.warnings) QVX_LOG(plog::warning, "SRT %s: %s", path.c_str(), warning.c_str());
  if (parsed.skipped > parsed.warnings.size())
    QVX_LOG(plog::warning, "SRT %s: %zu entries skipped in all", path.c_str(), parsed.skipped);
  if (parsed.converted && fps == 0.0 && engine.qvx_running)
    qvx_fatal(engine, "Attemping to load SRT functions before assigning FPS: quitting...");
  if (engine.qvx_running) QVX_LOG(plog::info, "Loaded %d subtitle entries.", int(parsed.entries.size()));
  return std::move(parsed.entries);
}

bool subtitles::load(script_engine& engine, const std::string& path) {
  list_.clear();
  list_ = load_file(engine, path, engine.disc_fps ? *engine.disc_fps : 0.0);
  if (!list_.empty()) return true;
  engine.qvx_flags &= Uint16(~QVX_SUBTITLES);
  return false;
}

void subtitles::set_line(int64_t percent) {
  if (percent >= 1 && percent <= 95) line_ = int(percent);
}

const m_srtType* subtitles::entry_at(int64_t frame) {
  if (cached_ < list_.size()) {
    if (contains(list_[cached_], frame)) return &list_[cached_];
    if (frame > list_[cached_].end_frame && cached_ + 1 < list_.size() && contains(list_[cached_ + 1], frame))
      return &list_[++cached_];
  }
  // The last entry starting at or before the frame (or the first entry).
  const auto after = std::upper_bound(list_.begin(), list_.end(), frame,
                                      [](int64_t f, const m_srtType& entry) { return f < entry.start_frame; });
  cached_ = after == list_.begin() ? 0 : size_t(after - list_.begin()) - 1;
  return contains(list_[cached_], frame) ? &list_[cached_] : nullptr;
}

void subtitles::step(script_engine& engine) {
  if (!(engine.qvx_flags & QVX_SUBTITLES) || list_.empty()) return;
  text_banner& banner = engine.banner;
  if (const m_srtType* entry = entry_at(engine.host.get_current_frame())) {
    banner.show(entry->text, line_, true);
  } else if (banner.showing_subtitle()) {
    // A subtitle shows only over its own frames.
    banner.clear();
  }
}
