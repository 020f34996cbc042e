#include "ldp/mp4_front.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "ground/log.h"
#include "ground/paths_basic.h"
#include "ldp/mp4_time.h"

namespace mp4 {
namespace {

constexpr int reads_per_call = 4;
// The rates the thread can pace: it divides by them, and a period below a millisecond it cannot wait
// for.
constexpr uint32_t lowest_fps_x1000 = 1000, highest_fps_x1000 = 1000000;

}  // namespace

bool front::open(const char* path, frame_fn on_frame, abort_fn should_abort, stream_info* info) {
  close();
  backend_ = make_();
  std::string label;
  if (!backend_ || !backend_->video_open(path, info, &first_, &label)) {
    backend_.reset();
    return false;
  }
  info->fps_x1000 = std::clamp(info->fps_x1000, lowest_fps_x1000, highest_fps_x1000);
  on_frame_ = on_frame;
  should_abort_ = should_abort;
  open_ = true;
  next_ = 0;
  skip_target_ = 0;
  fps_ = info->fps_x1000 / 1000.0;
  LOGI("VLDP: playing %s (%dx%d, %.3f fps, %u frames) with %s", path_basename(path).c_str(), int(info->width),
       int(info->height), fps_, info->frames, label.c_str());
  return true;
}

int64_t front::frame_of(int64_t pts) const {
  const double number = std::trunc((double(pts) - double(first_)) * fps_ / 1e6 + 0.5);
  return int64_t(std::clamp(number, double(INT_MIN), double(INT_MAX)));
}

// Hands a record to the thread; true when the thread wants no more now.
bool front::hand_out(const mp4_frame& record) {
  on_frame_(&record);
  return should_abort_();
}

int front::decode_next() {
  for (int read = 0; read < reads_per_call; ++read) {
    mp4_frame record;
    const int result = backend_->video_next(&record);
    if (result == 0) return 0;
    if (result < 0) return 1;
    const int64_t number = frame_of(record.pts);
    if (number < skip_target_) {
      backend_->video_release();
      continue;
    }
    // A hole in the numbering: the picture on screen stays for each frame that has none.
    while (next_ < number) {
      ++next_;
      mp4_frame repeat;
      repeat.repeat = 1;
      if (hand_out(repeat)) {
        backend_->video_release();
        return 1;
      }
    }
    // A number already handed out (a time stamp that repeats or goes back) is not shown again.
    bool stop = false;
    if (number >= next_) {
      next_ = number + 1;
      stop = hand_out(record);
    } else {
      stop = should_abort_();
    }
    backend_->video_release();
    if (stop) return 1;
  }
  return 1;
}

void front::seek(int frame) {
  if (!open_) return;
  next_ = skip_target_ = frame;
  backend_->video_seek(saturating_add(int64_t(frame * 1e6 / fps_), first_));
}

void front::close() {
  if (!open_) return;
  backend_->video_close();
  open_ = false;
}

}  // namespace mp4
