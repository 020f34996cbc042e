/*
 * Stands in for a decoder behind mp4_backend, serving pictures and audio blocks from one
 * process-wide script the test fills in. Opening rewinds the matching read position, seeking moves
 * it, and a successful read steps it forward by one. The script's lock guards these positions and
 * the call log; it is not recursive, so note and held_back must have released it before a method
 * takes it again.
 */
#include "scripted_mp4_backend.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace mp4_test {
namespace {

// All three planes of a picture point at these zero bytes, so only pts tells pictures apart.
uint8_t picture_plane[16 * 16];

class scripted_backend final : public mp4_backend {
 public:
  bool video_open(const char*, mp4::stream_info* info, int64_t* first, std::string* label) override {
    script& s = note("video_open");
    std::lock_guard hold(s.lock);
    if (!s.video_opens) return false;
    *info = s.info;
    *first = s.first;
    *label = "scripted";
    s.next_picture = 0;
    return true;
  }
  void video_close() override { note("video_close"); }
  // Lands on the last key picture at or before the time.
  void video_seek(int64_t us) override {
    script& s = note("video_seek " + std::to_string(us));
    std::lock_guard hold(s.lock);
    size_t landing = 0;
    // With key pictures at 0, 400000 and 800000 µs, a seek to 500000 lands on the second. A time
    // before the first gives picture 0. key_interval must not be 0, or the loop would never
    // advance.
    for (size_t i = 0; i < s.pictures.size(); i += s.key_interval)
      if (s.pictures[i] <= us) landing = i;
    s.next_picture = landing;
  }
  int video_next(mp4_frame* frame) override {
    script& s = current_script();
    std::lock_guard hold(s.lock);
    if (s.next_picture >= s.pictures.size()) return 0;
    *frame = mp4_frame{};
    frame->y = frame->u = frame->v = picture_plane;
    frame->y_stride = 16;
    frame->c_stride = 8;
    frame->pts = s.pictures[s.next_picture++];
    return 1;
  }
  void video_release() override {}
  bool audio_open(const char*, int* rate, int* channels) override {
    script& s = note("audio_open");
    std::lock_guard hold(s.lock);
    *rate = s.blocks.empty() ? 0 : s.blocks[0].rate;
    *channels = s.blocks.empty() ? 0 : s.blocks[0].channels;
    s.next_block = 0;
    return s.audio_opens;
  }
  void audio_close() override { note("audio_close"); }
  // Lands on the last block beginning at or before the time.
  void audio_seek(int64_t us) override {
    script& s = note("audio_seek " + std::to_string(us));
    std::lock_guard hold(s.lock);
    size_t landing = 0;
    for (size_t i = 0; i < s.blocks.size(); ++i)
      if (s.blocks[i].pts <= us) landing = i;
    s.next_block = landing;
  }
  int audio_read(const int16_t** samples, uint64_t* count, int64_t* pts, int* rate, int* channels) override {
    // Checked before note, so polls made while held back stay out of the call log; the sleep runs
    // without the lock, so the test can raise blocks_allowed meanwhile.
    if (held_back()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return -1;
    }
    script& s = note("audio_read");
    std::lock_guard hold(s.lock);
    if (s.reads_to_fail > 0) {
      --s.reads_to_fail;
      return -1;
    }
    if (s.next_block >= s.blocks.size()) return 0;
    // The caller gets a pointer into the script's own samples, and a count in frames: 8 samples on
    // 2 channels give 4.
    const audio_block& block = s.blocks[s.next_block++];
    *samples = block.samples.data();
    *count = block.samples.size() / size_t(block.channels);
    *pts = block.pts;
    *rate = block.rate;
    *channels = block.channels;
    return 1;
  }

 private:
  static bool held_back() {
    script& s = current_script();
    std::lock_guard hold(s.lock);
    return s.next_block >= s.blocks_allowed;
  }
  static script& note(const std::string& call) {
    script& s = current_script();
    std::lock_guard hold(s.lock);
    s.calls.push_back(call);
    return s;
  }
};

std::unique_ptr<script> the_script = std::make_unique<script>();

}  // namespace

script& fresh_script() {
  // This destroys the old script, so references and sample pointers taken from it must no longer
  // be in use.
  the_script = std::make_unique<script>();
  return *the_script;
}
script& current_script() { return *the_script; }

std::vector<std::string> calls() {
  std::lock_guard hold(the_script->lock);
  return the_script->calls;
}

std::vector<int64_t> picture_times(int count, double fps, int64_t first_us) {
  std::vector<int64_t> times;
  // Computed from i each time so that rounding does not add up: at 29.97 fps picture 3 falls at
  // 100100, not 3 × 33367 = 100101.
  for (int i = 0; i < count; ++i) times.push_back(first_us + std::llround(i * 1e6 / fps));
  return times;
}

audio_block counting_block(int64_t pts, int frames, int rate, int channels, int first_value) {
  audio_block block;
  block.pts = pts;
  block.rate = rate;
  block.channels = channels;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) block.samples.push_back(int16_t(first_value + i));
  return block;
}

std::unique_ptr<mp4_backend> make_scripted_backend() { return std::make_unique<scripted_backend>(); }

}  // namespace mp4_test
