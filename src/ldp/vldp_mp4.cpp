// The "vldp" thread's MP4 branch: an MP4-family file is opened, played and searched through the
// MP4 front (mp4_front.h), whose records go through the same per-picture step and pacing as the
// MPEG-2 decoder's pictures; the commands between them are taken the same way.
#include "ground/log.h"
#include "ldp/picture_limits.h"
#include "ldp/vldp_thread.h"

namespace vldp_thread {
namespace {
using vldp_mailbox::code_of;

// The picture callback handed to the front: one record, a picture or a repeat.
int ivldp_mp4_frame(const mp4_frame* record) {
  const state& s = current();
  picture_decoded(picture{.y = record->y,
                          .u = record->u,
                          .v = record->v,
                          .y_pitch = record->y_stride,
                          .chroma_pitch = record->c_stride,
                          .width = s.info->width.load(),
                          .height = s.info->height.load(),
                          .holds = record->holds,
                          .uv = record->uv,
                          .repeat = record->repeat != 0});
  return 0;
}

// The front's abort test: true, while the render loop is inside the front, when a command waits that
// ends or restarts the playing (an open, a search, a skip, shut-down), or the loop was told to stop.
bool ivldp_mp4_abort() {
  const state& s = current();
  if (!s.in_decode) return false;
  if (s.abort || vldp_mailbox::quit_requested()) return true;
  if (!vldp_mailbox::pending()) return false;
  switch (code_of(vldp_mailbox::pending_byte())) {
    case VLDP_CMD_OPEN:
    case VLDP_CMD_SEARCH:
    case 0x60:
    case VLDP_CMD_QUIT:
    case VLDP_CMD_SKIP: return true;
    default: return false;
  }
}

void rewind_mp4() { current().mp4.seek(0); }

}  // namespace

void open_mp4(const std::string& name) {
  state& s = current();
  mp4::stream_info info;
  if (!s.mp4.open(name.c_str(), ivldp_mp4_frame, ivldp_mp4_abort, &info)) {
    set_status(VLDP_STAT_ERROR);
    return;
  }
  if (info.width == 0 || info.height == 0 || larger_than_output(info.width, info.height)) {
    LOGE("VLDP ERROR : the picture size %ux%u cannot be shown (at most %ux%u)", info.width, info.height,
         max_picture_width, max_picture_height);
    s.mp4.close();
    set_status(VLDP_STAT_ERROR);
    return;
  }
  s.aspect_code = 0;
  const double shape = double(info.width) * info.sar_num / (double(info.height) * info.sar_den);
  announce_geometry(info.width, info.height, static_cast<int>(shape * 100));
  const uint32_t override_fpks = framerate_override_fpks();
  const uint32_t fpks = override_fpks != 0 ? override_fpks : info.fps_x1000;
  s.info->fpks = fpks;
  s.info->late_ms = 2000000 / fpks;
  s.info->uses_fields = 0;
  s.mp4_frames = info.frames;
  if (s.host->report_mpeg_dimensions) s.host->report_mpeg_dimensions(int(info.width), int(info.height));
  set_status(VLDP_STAT_STOPPED);
}

void position_mp4(uint32_t target) {
  state& s = current();
  s.mp4.seek(static_cast<int>(target));
  s.hide = s.hide_counted = 0;
  s.picture_counter = static_cast<int>(target) - 1;
}

void render_mp4() {
  state& s = current();
  for (;;) {
    s.in_decode = true;
    const int more = s.mp4.decode_next();
    s.in_decode = false;
    if (!more) break;
    if (abort_pending() || apply_abort_rule()) {
      if (vldp_mailbox::quit_requested()) set_status(VLDP_STAT_BUSY);
      return;
    }
  }
  end_of_data(rewind_mp4);
}

}  // namespace vldp_thread
