// Times searches through the "vldp" thread (from the host's search to the target shown and the
// player paused on it) beside raw libmpeg2 decoding, in the same run, of exactly the pictures the
// search must decode: the cached sequence header, then the stream from the I picture the search
// starts at up to the picture that brings the target out of the decoder. Targets: I pictures,
// pictures just after one (whose search starts a group earlier) and pictures deep in a group, in
// files with and without B pictures.
//
// The same raw decoding also runs on a second thread that sleeps between runs and is woken for each
// (as the player's thread is): the two references differ only by chance and by the thread, so their
// ratio is the floor of what this run can tell apart.
//
// Then all of it again with this process (the player's thread, the woken reference and the bench)
// on one core, as on a small board: there every decode runs on the same core, so a core slowed by
// its neighbours slows the search and its references alike.
#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "raw_mpeg2.h"
#include "vldp_bench_player.h"
#include "ldp/vldp_index.h"
#include "support/media_cache.h"
#include "support/paths.h"
#include "video/yuv_buffers.h"

namespace {
using namespace vldp_bench;

constexpr int repeats = 25;

// The bytes before the first start code of anything but the sequence header and what belongs to
// it (extensions, user data): what the player caches and feeds after every reset.
size_t sequence_header_length(const std::vector<uint8_t>& data) {
  for (size_t i = 4; i + 3 < data.size(); ++i) {
    if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1) continue;
    const uint8_t code = data[i + 3];
    if (code != 0xB5 && code != 0xB2) return i;
  }
  return data.size();
}

struct raw_decoder {
  mpeg2dec_t* decoder = mpeg2_init();
  ~raw_decoder() { mpeg2_close(decoder); }

  // Feeds bytes until `wanted` pictures came out (or the bytes ran out); returns the count.
  int feed(const uint8_t* start, const uint8_t* end, int wanted) {
    const mpeg2_info_t* info = mpeg2_info(decoder);
    mpeg2_buffer(decoder, const_cast<uint8_t*>(start), const_cast<uint8_t*>(end));
    int pictures = 0;
    for (;;) {
      const mpeg2_state_t state = mpeg2_parse(decoder);
      if (state == STATE_BUFFER) return pictures;
      if ((state == STATE_SLICE || state == STATE_END || state == STATE_INVALID_END) && info->display_fbuf &&
          ++pictures == wanted)
        return pictures;
    }
  }

  // Milliseconds to decode what a search from `start` that passes over `passed_over` pictures must.
  double search_ms(const std::vector<uint8_t>& data, size_t header, uint64_t start, uint32_t passed_over) {
    const auto begin = clock_type::now();
    mpeg2_reset(decoder, 1);
    feed(data.data(), data.data() + header, 0);
    const int got = feed(data.data() + start, data.data() + data.size(), int(passed_over) + 1);
    const double ms = seconds_since(begin) * 1000;
    if (got != int(passed_over) + 1) std::fprintf(stderr, "raw decode gave %d of %u pictures\n", got, passed_over + 1);
    return ms;
  }
};

// A raw decoder on a thread of its own, asleep until it is given a decode to time.
class woken_reference {
 public:
  woken_reference() : worker_([this] { serve(); }) {}
  ~woken_reference() {
    {
      std::lock_guard hold(lock_);
      quitting_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }
  // Milliseconds the decode took on the woken thread.
  double search_ms(const std::vector<uint8_t>& data, size_t header, uint64_t start, uint32_t passed_over) {
    std::unique_lock hold(lock_);
    double ms = 0;
    job_ = [&] { ms = raw_.search_ms(data, header, start, passed_over); };
    wake_.notify_all();
    wake_.wait(hold, [this] { return !job_; });
    return ms;
  }

 private:
  void serve() {
    std::unique_lock hold(lock_);
    for (;;) {
      wake_.wait(hold, [this] { return quitting_ || bool(job_); });
      if (quitting_) return;
      job_();
      job_ = nullptr;
      wake_.notify_all();
    }
  }

  raw_decoder raw_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::function<void()> job_;
  bool quitting_ = false;
  std::thread worker_;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct target_result {
  std::string file;
  uint32_t frame = 0;
  uint32_t passed_over = 0;
  double vldp_median = 0, raw_median = 0, vldp_best = 0, raw_best = 0, thread_median = 0, woken_median = 0;
  double ratio() const { return vldp_median / raw_median; }
  double reference_ratio() const { return woken_median / raw_median; }
  double best_ratio() const { return vldp_best / raw_best; }
};

// The frames to search for in a file: frame 0, and around an I picture in the middle: the I
// picture itself, one to three after it, half a group and a whole group less one after it.
std::vector<uint32_t> targets_of(const vldp_index::frame_index& index, int gop) {
  std::vector<uint32_t> targets = {0};
  size_t middle = index.entries.size() / 2;
  while (middle < index.entries.size() && index.entries[middle] == vldp_index::not_i_picture) ++middle;
  for (const int after : {0, 1, 2, 3, gop / 2, gop - 1})
    if (middle + after < index.entries.size()) targets.push_back(uint32_t(middle + after));
  return targets;
}

bool time_file(vldp_player_info& player, const std::string& video, int gop, std::vector<target_result>& results) {
  const std::vector<uint8_t> data = read_file(video);
  if (!open_file(player, video)) return false;
  vldp_index::frame_index index;
  if (!vldp_index::read_dat(vldp_index::cache_name(video, data.size()), data.size(), index)) return false;
  const size_t header = sequence_header_length(data);
  raw_decoder raw;
  woken_reference woken;
  for (const uint32_t frame : targets_of(index, gop)) {
    const vldp_index::search_start start = vldp_index::find_search_start(index, frame);
    target_result r;
    r.file = video.substr(video.find_last_of('/') + 1);
    r.frame = frame;
    r.passed_over = start.passed_over;
    std::vector<double> vldp_ms, raw_ms, thread_ms, woken_ms;
    for (int i = 0; i < repeats; ++i) {
      // The player settles first (it prepares its paused picture again a millisecond after a search
      // ends): the reference never pays for that copy.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      raw_ms.push_back(raw.search_ms(data, header, index.entries[start.entry], start.passed_over));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      woken_ms.push_back(woken.search_ms(data, header, index.entries[start.entry], start.passed_over));
      vldp_reset_seek_stats();
      const auto begin = clock_type::now();
      if (player.search_and_block(frame, 0) != 1) std::fprintf(stderr, "search to %u failed\n", frame);
      vldp_ms.push_back(seconds_since(begin) * 1000);
      float* decode_ms = nullptr;
      if (vldp_get_seek_stats(&decode_ms, nullptr) > 0) thread_ms.push_back(decode_ms[0]);
    }
    r.vldp_median = median(vldp_ms);
    r.raw_median = median(raw_ms);
    r.vldp_best = *std::min_element(vldp_ms.begin(), vldp_ms.end());
    r.raw_best = *std::min_element(raw_ms.begin(), raw_ms.end());
    r.thread_median = thread_ms.empty() ? 0 : median(thread_ms);
    r.woken_median = median(woken_ms);
    results.push_back(r);
  }
  return true;
}
// Every search of every file through one player.
bool time_files(const std::vector<std::pair<std::string, int>>& files, std::vector<target_result>& results) {
  vldp_player_info* player = start_player(files[0].first);
  if (!player) return false;
  for (const auto& [video, gop] : files) {
    if (!time_file(*player, video, gop, results)) {
      std::fprintf(stderr, "could not open or index %s\n", video.c_str());
      player->shutdown();
      return false;
    }
  }
  player->shutdown();
  video::yuv_reset();
  return true;
}

void print(const std::vector<target_result>& results, const char* title) {
  std::printf("%s, %d of each; times in ms, median (best)\n", title, repeats);
  std::printf("%-17s %6s %6s %16s %16s %7s %7s %15s\n", "file", "frame", "passed", "VLDP search", "raw decode", "thread",
              "woken", "ratio (best)");
  std::vector<double> ratios, best_ratios, reference_ratios;
  for (const target_result& r : results) {
    std::printf("%-17s %6u %6u %7.2f (%6.2f) %7.2f (%6.2f) %7.2f %7.2f %6.3f (%6.3f)\n", r.file.c_str(), r.frame,
                r.passed_over, r.vldp_median, r.vldp_best, r.raw_median, r.raw_best, r.thread_median, r.woken_median,
                r.ratio(), r.best_ratio());
    ratios.push_back(r.ratio());
    best_ratios.push_back(r.best_ratio());
    reference_ratios.push_back(r.reference_ratio());
  }
  std::printf("search / raw decode of its pictures, from the medians: median %.3f, worst %.3f\n", median(ratios),
              *std::max_element(ratios.begin(), ratios.end()));
  std::printf("search / raw decode of its pictures, from the bests:   median %.3f, worst %.3f\n",
              median(best_ratios), *std::max_element(best_ratios.begin(), best_ratios.end()));
  const auto [fewest, most] = std::minmax_element(reference_ratios.begin(), reference_ratios.end());
  std::printf("raw decode on a woken thread / on the bench's, from the medians: median %.3f, from %.3f to %.3f\n",
              median(reference_ratios), *fewest, *most);
}
}  // namespace

int main() {
  // A stream of I and P pictures (as the playback benchmark's), and a disc of two files with two B
  // pictures between reference pictures.
  test_media::disc_recipe plain = test_media::silent_disc("benchdisc", 720, 480, {{0, 600}});
  test_media::disc_recipe with_b = test_media::silent_disc("benchdisc_b", 720, 480, {{0, 300}, {1000, 300}});
  with_b.b_frames = 2;
  std::vector<std::pair<std::string, int>> files;
  for (const test_media::disc_recipe* recipe : {&plain, &with_b}) {
    std::string error;
    const auto disc = test_media::disc_in_cache(*recipe, error);
    if (!disc) {
      std::fprintf(stderr, "could not make the test disc: %s\n", error.c_str());
      return 1;
    }
    for (const std::string& video : disc->video_files) files.emplace_back(video, recipe->gop);
  }

  vldp_set_cache_dir(test_paths::scratch_dir("bench_vldp_cache").c_str());
  std::vector<target_result> results;
  if (!time_files(files, results)) return 1;
  print(results, "searches on a still player clock");

  // One core: the one this thread runs on now; the new "vldp" thread and the woken reference
  // inherit it.
  const int core = sched_getcpu();
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0) return 0;
  std::vector<target_result> one_core;
  if (!time_files(files, one_core)) return 1;
  const std::string title = "the same on one core (cpu " + std::to_string(core) + ")";
  print(one_core, title.c_str());
  return 0;
}
