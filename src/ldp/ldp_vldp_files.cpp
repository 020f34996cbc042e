// The file side of the VLDP back end: the framefile, opening video files on the "vldp" thread,
// the soundtrack that goes with each, the soundtrack prefetch, video precaching and parse-all.
#include <set>

#include "ldp/ldp_vldp.h"
#include "ldp/mp4_path.h"
#include "ldp/soundtrack.h"
#include "ldp/soundtrack_prefetch.h"
#include "ldp/vldp_backend_state.h"
#include "ldp/vldp_host_callbacks.h"
#include "machine/input_pump.h"
#include "machine/machine_clock.h"
#include "sound/sound.h"
#include "ground/log.h"
#include "ground/wrk_file.h"

using vldp_backend::player_info;

namespace {

constexpr Uint32 busy_poll_ms = 20;
// The VLDP thread keeps precached videos in memory it does not measure; the estimate never says
// there is room, so precaching needs "-precache_force".
constexpr int free_memory_mb = 0;

}  // namespace

namespace vldp_backend {

vldp_player_info*& player_info() {
  static vldp_player_info* info = nullptr;
  return info;
}

vldp_host_info& host_info() {
  static vldp_host_info host;
  return host;
}

std::string& last_video_name() {
  static std::string name;
  return name;
}

}  // namespace vldp_backend

vldp_host_info& ldp_vldp::host_record() { return vldp_backend::host_info(); }

void ldp_vldp_reset() {
  vldp_backend::player_info() = nullptr;
  vldp_host_info& host = vldp_backend::host_info();
  host.timer_ms = 0;
  vldp_backend::last_video_name().clear();
}

bool ldp_vldp::read_framefile() {
  frames = framefile{};
  if (!read_frame_conversions(framefile_name, frames) || frames.entries.empty()) return false;
  if (sound::is_enabled()) start_prefetch();
  return true;
}

bool ldp_vldp::index_file_exists() const {
  const std::string path = frames.video_folder + frames.entries.back().name;
  // An MP4-type file needs no index: its container says where its pictures are.
  if (mp4::is_mp4_path(path.c_str())) return true;
  // A path without three characters to replace names no index file.
  if (path.size() < 3) return false;
  return wrk_file_exists((path.substr(0, path.size() - 3) + "dat").c_str());
}

bool ldp_vldp::wait_while_busy(int expected, const std::string& name) {
  bool shown = false;
  // An open or a precache is over before the engine goes on, unless the thread reports long work
  // (an index build, a precache): only then do frames pass meanwhile, with its progress on show.
  for (;;) {
    vldp_catch_up();
    if (player_info()->status.load() != VLDP_STAT_BUSY) break;
    if (vldp_parse_progress.update_pending.load(std::memory_order_acquire)) {
      vldp_draw_parse_progress(name.c_str());
      shown = true;
    }
    check_input();
    machine_clock::delay(busy_poll_ms);
  }
  if (shown) vldp_clear_parse_progress();
  return player_info()->status.load() == expected;
}

bool ldp_vldp::open_mpeg(const std::string& name) {
  const std::string path = frames.video_folder + name;
  const auto slot = precache_index.find(name);
  const int accepted = slot != precache_index.end() ? player_info()->open_precached(slot->second, path.c_str())
                                                    : player_info()->open(path.c_str());
  if (!accepted) return false;
  // The thread lets go of its file before it opens the next: if this one fails, none is open, and
  // the next search must open its file again rather than believe the old one still is.
  current_file.clear();
  if (!wait_while_busy(VLDP_STAT_STOPPED, name)) return false;
  current_file = name;
  return true;
}

std::string ldp_vldp::audio_file_for(const std::string& video_name) {
  vldp_backend::last_video_name() = video_name;
  if (mp4::is_mp4_path(video_name.c_str())) return video_name;
  return soundtrack_file_for(frames.video_folder, video_name, altaudio_suffix);
}

bool ldp_vldp::open_audio_stream(const std::string& name) { return ::soundtrack_open(frames.video_folder, name); }

bool ldp_vldp::seek_audio(Uint64 sample) { return soundtrack_seek(sample); }

void ldp_vldp::start_prefetch() {
  std::vector<std::string> names;
  names.reserve(frames.entries.size());
  for (const framefile_entry& entry : frames.entries) names.push_back(entry.name);
  soundtrack_prefetch_start(soundtrack_prefetch_list(frames.video_folder, names, altaudio_suffix));
}

bool ldp_vldp::precache_all_video() {
  Uint64 total = 0;
  std::set<std::string> counted;
  for (const framefile_entry& entry : frames.entries) {
    // An MP4-type file is read by its decoder itself, never from a precached copy.
    if (mp4::is_mp4_path(entry.name.c_str()) || !counted.insert(entry.name).second) continue;
    const std::string path = frames.video_folder + entry.name;
    wrk_file* file = wrk_open(path.c_str(), WRK_READ);
    if (!file) {
      LOGW("when precaching, the file  %s could not be opened.", path.c_str());
      return false;
    }
    total += file->size;
    wrk_close(file);
  }
  const int needed_mb = int(total / 1048576) + 256;
  if (!(needed_mb < free_memory_mb) && !precache_force) {
    LOGW("Not enough memory to precache video stream. You have about %d but need %d", free_memory_mb, needed_mb);
    return false;
  }
  bool all = true;
  for (const framefile_entry& entry : frames.entries) {
    if (mp4::is_mp4_path(entry.name.c_str()) || precache_index.count(entry.name)) continue;
    if (precache_file(entry)) {
      precache_index[entry.name] = player_info()->last_precached_index.load();
    } else {
      LOGW("precaching of file %s failed.", (frames.video_folder + entry.name).c_str());
      all = false;
    }
  }
  return all;
}

bool ldp_vldp::precache_file(const framefile_entry& entry) {
  if (!player_info()->precache((frames.video_folder + entry.name).c_str())) return false;
  return wait_while_busy(VLDP_STAT_STOPPED, entry.name);
}

void ldp_vldp::parse_all_video() {
  for (const framefile_entry& entry : frames.entries) {
    if (!open_mpeg(entry.name)) {
      LOGW("Could not parse video because file %s could not be opened.", entry.name.c_str());
      return;
    }
    player_info()->search_and_block(0, 0);
    think();
  }
}
