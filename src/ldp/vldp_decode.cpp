// The work behind each command of the "vldp" thread: opening a file, the render loop that feeds
// libmpeg2 and hands its pictures to the pacing, searching and skipping through the frame index,
// and precaching.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ldp/libmpeg2.h"
#include "ldp/mp4_path.h"
#include "ldp/mpeg2_planes.h"
#include "ldp/picture_limits.h"
#include "ldp/picture_pool.h"
#include "ldp/vldp_seek_stats.h"
#include "ldp/vldp_settled.h"
#include "ldp/vldp_source.h"
#include "ldp/vldp_thread.h"
#include "ground/log.h"
#include "video/yuv_buffers.h"

namespace vldp_thread {
namespace {
using vldp_mailbox::code_of;
using vldp_mailbox::taken_command;

constexpr uint8_t sequence_end_code[4] = {0x00, 0x00, 0x01, 0xB7};
std::atomic<uint32_t> framerate_override{0};

void set_framerate(uint8_t code) {
  struct rate {
    uint32_t fpks, late_ms;
  };
  static constexpr rate rates[16] = {{1000, 2000}, {23976, 83},  {24000, 83},  {25000, 80},  {29970, 66},  {30000, 66},
                                     {50000, 40},  {59940, 33},  {60000, 33},  {1000, 2000}, {1000, 2000}, {1000, 2000},
                                     {1000, 2000}, {1000, 2000}, {1000, 2000}, {1000, 2000}};
  const rate& r = rates[code & 0x0F];
  if (r.fpks == 1000) LOGE("ERROR : Invalid frame rate code!");
  current().info->fpks = r.fpks;
  current().info->late_ms = r.late_ms;
}

// What a search feeds the decoder before it jumps into the stream: the sequence header at the
// file's start and what belongs to it (extensions, user data), up to the first start code of
// anything else (a group of pictures, a picture). Never picture data: replayed after a reset, a
// picture or a later sequence header would be decoded out of all context.
void cache_sequence_header() {
  state& s = current();
  s.header_length = 0;
  uint32_t got = 0;
  if (vldp_source::seek(0)) got = vldp_source::read(s.header_cache, header_cache_size);
  uint32_t shift = 0xFFFFFFFFu;
  uint32_t last_start = 0;
  for (uint32_t i = 0; i < got; ++i) {
    shift = (shift << 8) | s.header_cache[i];
    if ((shift & 0xFFFFFF00u) != 0x00000100u) continue;
    const uint32_t start = i - 3;
    const uint8_t code = uint8_t(shift);
    const bool belongs = (code == 0xB3 && start == 0) || code == 0xB5 || code == 0xB2;
    if (!belongs) {
      s.header_length = start;
      return;
    }
    last_start = start;
  }
  // A file that ends within the cache is all header.
  if (got < header_cache_size) {
    s.header_length = got;
    return;
  }
  LOGE("VLDP : Could not find first frame in 0x%x bytes.  Modify source code to increase buffer!", header_cache_size);
  // Only whole units: the one the cache cuts off is left out.
  s.header_length = last_start;
}

// The top bits of the picture size that the first sequence's extension (when the cached header
// holds one) adds to the sequence header's twelve.
void add_extension_size(uint32_t& width, uint32_t& height) {
  const state& s = current();
  for (uint32_t i = 0; i + 7 <= s.header_length; ++i) {
    const uint8_t* unit = s.header_cache + i;
    const bool sequence_extension = unit[0] == 0 && unit[1] == 0 && unit[2] == 1 && unit[3] == 0xB5 && unit[4] >> 4 == 1;
    if (!sequence_extension) continue;
    width |= uint32_t(unit[5] & 1) << 13 | uint32_t(unit[6] >> 7) << 12;
    height |= uint32_t((unit[6] >> 5) & 3) << 12;
    return;
  }
}

// The display shape an MPEG-2 sequence header's aspect code gives its pictures, and the aspect
// (width over height times 100) to announce with them.
int mpeg_aspect(uint32_t width, uint32_t height, uint8_t aspect_code) {
  switch (aspect_code) {
    case 2: video::set_display_size(int(height * 4 / 3), int(height)); return 133;
    case 3: video::set_display_size(int(height * 16 / 9), int(height)); return 178;
    default: return static_cast<int>(double(width) / double(height) * 100);
  }
}

void skip_unusable_picture() {
  state& s = current();
  if (s.skipped_picture_logged) return;
  s.skipped_picture_logged = true;
  LOGW("VLDP : the decoder gave a picture without usable buffers; skipping it");
}

// A picture of another size than the one announced (a stream whose sequence header changes the
// size): the host's buffers follow it, announced like an open's, unless it is larger than the
// front end may receive. False when the picture cannot be shown.
bool follow_size_change(const picture& pic) {
  state& s = current();
  const uint32_t width = s.info->width.load(), height = s.info->height.load();
  if (pic.repeat || (pic.width == width && pic.height == height)) return true;
  if (larger_than_output(pic.width, pic.height)) {
    LOGE("VLDP ERROR : a %ux%u picture is larger than %ux%u; not showing it", pic.width, pic.height,
         max_picture_width, max_picture_height);
    return false;
  }
  LOGW("VLDP : the picture size changes from %ux%u to %ux%u within the stream", width, height, pic.width,
       pic.height);
  announce_geometry(pic.width, pic.height, mpeg_aspect(pic.width, pic.height, s.aspect_code));
  if (s.host->report_mpeg_dimensions) s.host->report_mpeg_dimensions(int(pic.width), int(pic.height));
  return true;
}

void decoder_picture(const mpeg2_info_t* info) {
  picture pic;
  if (!mpeg2_planes::take_display_picture(info, pic)) return skip_unusable_picture();
  pic.holds = picture_pool::holds_of(info->display_fbuf);
  picture_decoded(pic);
}

// A picture is whole when its slices reached the last macroblock row (of a field, for field
// pictures).
bool last_picture_whole() {
  const state& s = current();
  const uint32_t rows_of_16 = (s.info->height.load() + 15) / 16;
  const uint32_t rows = s.info->uses_fields.load() ? (rows_of_16 + 1) / 2 : rows_of_16;
  return s.watch.last_slice_row() >= rows;
}

// Nothing more of the stream is fed to the decoder (until its next full reset); the reason is
// logged once per file.
void refuse_rest_of_stream(const std::string& reason) {
  state& s = current();
  s.stream_refused = true;
  if (s.stream_refusal_logged) return;
  s.stream_refusal_logged = true;
  LOGE("VLDP ERROR : %s; the stream is not decoded past it", reason.c_str());
}

// A sequence (header and extension together: the extension carries the size's top bits, up to
// 16383x16383) whose pictures are larger than the output may receive. libmpeg2 would allocate its
// frame buffers at that size with the next picture and decode into them, taking seconds and
// gigabytes for a few bytes of input; the rest of the stream is refused instead.
bool refuse_sequence(const mpeg2_sequence_t* sequence) {
  if (!sequence || !larger_than_output(sequence->picture_width, sequence->picture_height)) return false;
  refuse_rest_of_stream(string_printf("a sequence of %ux%u pictures is larger than %ux%u", sequence->picture_width,
                                      sequence->picture_height, max_picture_width, max_picture_height));
  return true;
}

// libmpeg2 decodes a field picture a field at a time, taking each field for at least one row of
// macroblocks (16 lines): in frame buffers only 16 lines high a field is half a row, and libmpeg2
// then writes rows below the buffers. Only a progressive sequence is that low, and the stream
// watch rewrites the field pictures of those; but the watch reads the stream ahead of libmpeg2
// and believes any sequence header and extension, also one libmpeg2 passes over (damaged, or cut
// off before its pictures), so the picture libmpeg2 is about to decode is checked here against the
// sequence libmpeg2 decodes it in. The rest of the stream is refused. (A second field comes
// straight after the first, which was checked here.)
bool refuse_field_picture(const mpeg2_info_t* info) {
  const mpeg2_picture_t* picture = info->current_picture;
  const mpeg2_sequence_t* sequence = info->sequence;
  constexpr unsigned lowest_field_lines = 16;
  if (!picture || !sequence || picture->nb_fields != 1 || sequence->height >= 2 * lowest_field_lines) return false;
  refuse_rest_of_stream(string_printf("a field picture of a %ux%u sequence does not fit its frame buffers",
                                      sequence->picture_width, sequence->picture_height));
  return true;
}

// Forgets the stream fed so far, as at the start of a file.
void reset_decoder() {
  state& s = current();
  mpeg2_reset(s.decoder, 1);
  picture_pool::decoder_reset();
  s.stream_refused = false;
}

// The watch reads the bytes just before the decoder gets them, a slice of the read at a time, so
// that a search whose target comes out early in the read never scans the rest of it.
constexpr std::ptrdiff_t watch_slice_bytes = 16384;
// The first read after a search's seek (see decode_piece).
constexpr uint32_t search_first_read = 32768;

void decode_buffer(uint8_t* start, uint8_t* end) {
  state& s = current();
  const mpeg2_info_t* info = mpeg2_info(s.decoder);
  for (uint8_t* piece = start; piece < end;) {
    if (s.stream_refused) return;
    uint8_t* const piece_end = end - piece > watch_slice_bytes ? piece + watch_slice_bytes : end;
    s.watch.feed(piece, piece_end);
    mpeg2_buffer(s.decoder, piece, piece_end);
    piece = piece_end;
    for (;;) {
      const mpeg2_state_t st = mpeg2_parse(s.decoder);
      if (st == STATE_BUFFER) break;
      if ((st == STATE_SEQUENCE || st == STATE_SEQUENCE_MODIFIED || st == STATE_SEQUENCE_REPEATED) &&
          refuse_sequence(info->sequence))
        return;
      if (st == STATE_PICTURE && refuse_field_picture(info)) return;
      // Buffers only for a sequence that was not refused: never any of a refused one's size.
      if (st == STATE_SEQUENCE) picture_pool::sequence_started(s.decoder, *info->sequence);
      if (st == STATE_PICTURE) picture_pool::give_picture_buffer(s.decoder, *info->sequence);
      if (st == STATE_SLICE || st == STATE_END || st == STATE_INVALID_END) {
        if (info->display_fbuf) decoder_picture(info);
        picture_pool::discarded(info->discard_fbuf);
        if (info->display_fbuf && s.in_decode && abort_pending()) return;
      }
    }
  }
}

void rewind_source() {
  if (vldp_source::is_precached()) {
    if (vldp_source::size() != 0) vldp_source::seek(0);
  } else {
    vldp_source::seek(0);
  }
}

// Reads one piece of the stream (read_buffer_size bytes, fewer only at the end of the data) and
// decodes it. The piece comes in reads of `first_read` bytes and then twice as many each time, each
// decoded before the next is read: a search's target, often a few dozen kilobytes after the I
// picture it starts at, comes out before the rest of the piece is read. Returns the bytes read; a
// failed read or decoding cut short (a command, a refused sequence) ends the piece there.
uint32_t decode_piece(uint8_t* buffer, uint32_t first_read) {
  state& s = current();
  uint32_t got = 0;
  for (uint32_t ask = first_read; got < read_buffer_size; ask *= 2) {
    const uint32_t wanted = std::min(ask, read_buffer_size - got);
    const uint32_t read = vldp_source::read(buffer + got, wanted);
    if (vldp_source::failed() || read == 0) break;
    s.in_decode = true;
    decode_buffer(buffer + got, buffer + got + read);
    s.in_decode = false;
    got += read;
    if (read < wanted || s.abort || s.stream_refused) break;
  }
  return got;
}

// The last picture shown stays on for its period, as on a disc, before the player stops; a command
// cuts that short. So the stop (and the blank picture of the idle loop after it) comes at a moment
// of the host's clock, not whenever the thread ran out of data.
void wait_out_last_period() {
  const uint32_t end = vldp_next_due.load();
  if (end == 0) return;  // nothing was shown
  for (;;) {
    if (vldp_mailbox::quit_requested() || vldp_mailbox::pending()) break;
    const uint32_t now = timer_now();
    if (static_cast<int32_t>(now - end) >= 0) break;
    settle_until_clock(end);
    vldp_wait_timer.store(now, std::memory_order_release);
    const uint32_t wakes = vldp_mailbox::clock_wakes();
    if (static_cast<int32_t>(timer_now() - end) < 0) vldp_mailbox::wait_for_clock(wakes, 1);
  }
  vldp_wait_timer.store(0xFFFFFFFFu, std::memory_order_release);
}

// The MPEG-2 stream back at its start, for the next play.
void rewind_mpeg() {
  state& s = current();
  reset_decoder();
  s.watch.restart();
  rewind_source();
}

// `first_read`: the size of the first read of the first piece (see decode_piece).
void render(uint32_t first_read = read_buffer_size) {
  state& s = current();
  s.abort = false;
  vldp_next_due.store(0, std::memory_order_release);
  if (s.mp4.is_open()) return render_mp4();
  if (!vldp_source::is_open()) {
    LOGE("VLDP RENDER ERROR : we tried to render an mpeg but none was open!");
    set_status(VLDP_STAT_ERROR);
    return;
  }
  static std::vector<uint8_t> buffer(read_buffer_size);
  while (!s.stream_refused) {
    const uint32_t got = decode_piece(buffer.data(), first_read);
    first_read = read_buffer_size;
    if (vldp_source::failed()) {
      set_status(VLDP_STAT_ERROR);
      rewind_source();
      return;
    }
    if (got == 0) break;
    if (abort_pending() || apply_abort_rule()) {
      if (vldp_mailbox::quit_requested()) set_status(VLDP_STAT_BUSY);
      return;
    }
    if (got < read_buffer_size) break;
  }
  // A stream that stops without its end code leaves libmpeg2 holding its last picture back;
  // the end code makes it hand that picture out. A stream cut inside a picture is not flushed:
  // that picture would come out half decoded over an older one.
  if (!s.stream_refused && !s.watch.ended_with_end_code() && last_picture_whole()) {
    uint8_t end_code[sizeof sequence_end_code];
    std::memcpy(end_code, sequence_end_code, sizeof end_code);
    s.in_decode = true;
    decode_buffer(end_code, end_code + sizeof end_code);
    s.in_decode = false;
    if (s.abort) {
      apply_abort_rule();
      return;
    }
  }
  end_of_data(rewind_mpeg);
}

void report_progress(double value) {
  if (current().host->report_parse_progress) current().host->report_parse_progress(value);
}

// Long work, which the host does not wait for: an index being built (frames go on and show its
// progress) or a file being precached.
void report_long_progress(double value) {
  vldp_settled::long_work();
  report_progress(value);
}

// Whatever way a handler that may do long work ends, the host waits for the thread again after it.
struct long_work_scope {
  ~long_work_scope() { vldp_settled::working(); }
};

bool scan_abort() { return vldp_mailbox::quit_requested(); }

// A search or an open: busy, and nothing is due on the clock until the work is done.
void begin_awaited_work() {
  set_status(VLDP_STAT_BUSY);
  vldp_next_due.store(0);
}

void open_failed(const char* message) {
  vldp_source::close();
  LOGE("%s", message);
  set_status(VLDP_STAT_ERROR);
}
// The read position and the pictures to pass over for a search to index `position` of the file.
void position_mpeg(uint64_t position) {
  state& s = current();
  const vldp_index::search_start start = vldp_index::find_search_start(s.index, position);
  const uint64_t entry = start.entry;
  s.hide = start.passed_over;
  s.hide_counted = 0;
  if (s.index.entries[entry] != vldp_index::not_i_picture) {
    if (!vldp_source::is_precached() || s.index.entries[entry] < vldp_source::size())
      vldp_source::seek(s.index.entries[entry]);
  }
  s.picture_counter = s.info->uses_fields ? -1 : static_cast<int>(entry) - 1;
}

}  // namespace

void blank() {
  if (current().host->render_blank_frame) current().host->render_blank_frame();
}

uint32_t framerate_override_fpks() { return framerate_override.load(); }

void announce_geometry(uint32_t width, uint32_t height, int aspect) {
  state& s = current();
  s.info->width = width;
  s.info->height = height;
  video::set_aspect_ratio(aspect);
  video::set_yuv_height(int(height));
  video::set_yuv_width(int(width));
}

void picture_decoded(const picture& pic) {
  state& s = current();
  ++s.picture_counter;
  if (s.hide == 0 && !s.abort) {
    // A search's picture is in hand: a host asleep on the search wakes now, while the picture is
    // copied out, and is up to see the search end rather than starting to wake then.
    if (s.target_pending) vldp_mailbox::announce();
    if (follow_size_change(pic)) present_frame(pic);
  } else if (s.hide > 0) {
    --s.hide;
    if (s.hide_counted > 0) {
      --s.hide_counted;
      s.info->current_frame.fetch_add(1);
    }
  }
}

bool abort_pending() {
  state& s = current();
  if (vldp_mailbox::quit_requested()) {
    s.abort = true;
    return true;
  }
  return s.abort;
}

bool apply_abort_rule() {
  if (vldp_mailbox::quit_requested()) {
    set_status(VLDP_STAT_BUSY);
    return true;
  }
  if (!vldp_mailbox::pending()) return false;
  const uint8_t code = code_of(vldp_mailbox::pending_byte());
  if (code == VLDP_CMD_OPEN || code == VLDP_CMD_SEARCH || code == VLDP_CMD_QUIT) {
    set_status(VLDP_STAT_BUSY);
    return true;
  }
  return code == VLDP_CMD_SKIP;
}

void end_of_data(void (*rewind)()) {
  state& s = current();
  // A search whose target never came out of the decoder (a picture cut off at the end of the
  // file) has failed; it must not leave the host waiting for a pause that never comes.
  const bool search_unfinished = s.info->status.load() == VLDP_STAT_BUSY;
  if (search_unfinished)
    LOGE("SEARCH ERROR : the requested frame could not be decoded");
  else
    wait_out_last_period();
  rewind();
  s.picture_counter = -1;
  s.info->current_frame = 0;
  // Published last, so a host that sees the file stopped also sees it rewound.
  set_status(search_unfinished ? VLDP_STAT_ERROR : VLDP_STAT_STOPPED);
  apply_abort_rule();
}

void open_handler(const taken_command& cmd) {
  state& s = current();
  const std::string& name = cmd.args.file;
  const long_work_scope may_build_an_index;
  begin_awaited_work();
  ack(cmd);
  reset_decoder();
  s.picture_counter = -1;
  s.watch.new_file();
  s.skipped_picture_logged = false;
  s.stream_refusal_logged = false;
  s.pause_pending = false;
  s.unshown = false;
  vldp_presented_picture.store(-1);
  vldp_shown_picture.store(-1);
  if (s.mp4.is_open()) {
    s.mp4.close();
    blank();
    blank();
  }
  if (vldp_source::is_open()) {
    vldp_source::close();
    blank();
    blank();
  }
  s.index = {};
  s.mp4_frames = 0;
  // By its name, also when the host has it precached: FFmpeg reads the file itself.
  if (mp4::is_mp4_path(name.c_str())) return open_mp4(name);
  uint8_t header[8] = {};
  uint32_t got = 0;
  if (cmd.args.precached) {
    if (!vldp_source::select_precached(cmd.args.precache_index))
      return open_failed("VLDP ERROR : Could not open file!");
  } else if (!vldp_source::open(name.c_str())) {
    return open_failed("VLDP ERROR : Could not open file!");
  }
  got = vldp_source::read(header, sizeof header);
  if (got < sizeof header || header[0] != 0 || header[1] != 0 || header[2] != 1 || header[3] != 0xB3)
    return open_failed("VLDP ERROR : Did not find expected header.  Is this mpeg stream demultiplexed??");

  uint32_t width = (uint32_t(header[4]) << 4) | (header[5] >> 4);
  uint32_t height = (uint32_t(header[5] & 0x0F) << 8) | header[6];
  if (width == 0 || height == 0) return open_failed("VLDP ERROR : the sequence header gives no picture size");
  cache_sequence_header();
  add_extension_size(width, height);
  if (larger_than_output(width, height))
    return open_failed(string_printf("VLDP ERROR : the picture size %ux%u is larger than %ux%u", width, height,
                                     max_picture_width, max_picture_height)
                           .c_str());
  s.aspect_code = header[7] >> 4;
  announce_geometry(width, height, mpeg_aspect(width, height, s.aspect_code));
  s.info->uses_fields = 0;
  const uint32_t override_fpks = framerate_override.load();
  if (override_fpks == 0) {
    set_framerate(header[7] & 0x0F);
  } else {
    s.info->fpks = override_fpks;
    s.info->late_ms = 2000000 / override_fpks;
  }
  vldp_index::scan_source scan;
  scan.read = vldp_source::read;
  scan.read_failed = vldp_source::failed;
  scan.progress = report_long_progress;
  scan.abort = scan_abort;
  if (!vldp_source::seek(0) || !vldp_index::obtain(name, vldp_source::size(), scan, s.index))
    return open_failed("VLDP PARSE ERROR : Is the video stream damaged?");
  s.info->uses_fields = s.index.uses_fields ? 1 : 0;

  if (s.host->report_mpeg_dimensions) s.host->report_mpeg_dimensions(int(width), int(height));
  vldp_source::seek(0);
  set_status(VLDP_STAT_STOPPED);
}

void search_handler(const taken_command& cmd, bool is_skip) {
  state& s = current();
  const uint32_t target = cmd.args.frame;
  // The new status goes out before the acknowledgement: a host that waits for the outcome must
  // never read the status a previous command left (a stale error would fail this search at once).
  if (!is_skip) begin_awaited_work();
  ack(cmd);
  // The command's own moment, not whenever the thread got to it.
  const uint32_t posted_at = cmd.args.posted_at;
  if (is_skip) {
    const uint64_t passed = uint64_t(s.info->fpks.load()) * uint32_t(posted_at - s.time_base) / 1000000u;
    s.presented = static_cast<uint32_t>(passed + 1);
  }
  vldp_seek_stats::search_started(posted_at);
  const bool mp4 = s.mp4.is_open();
  if (!mp4 && !vldp_source::is_open()) {
    LOGE("VLDP RENDER ERROR : we tried to render an mpeg but none was open!");
    set_status(VLDP_STAT_ERROR);
    return;
  }
  if (!mp4) {
    // A full reset: whatever the decoder held (reference pictures, a size change it was half way
    // through) belongs to the stream before the jump, and the cached header sets it up afresh.
    reset_decoder();
    s.watch.restart();
    decode_buffer(s.header_cache, s.header_cache + s.header_length);
  }
  // Whatever the player was holding or about to hold belongs to the stream before the jump.
  s.pause_pending = false;
  s.unshown = false;
  s.target_pending = !is_skip;
  if (!is_skip) {
    s.extra_delay = cmd.args.min_delay_ms;
    s.paused = true;
    s.presented = 0;
    s.time_base = posted_at;
    // The player stands on the target from the moment it falls due.
    s.pause_time = posted_at + cmd.args.min_delay_ms;
    if (s.host->blank_during_searches) blank();
  } else {
    s.paused = false;
    if (s.host->blank_during_skips) blank();
  }

  const uint64_t position = s.info->uses_fields ? uint64_t(target) * 2 : target;
  if (position >= (mp4 ? uint64_t(s.mp4_frames) : s.index.entries.size())) {
    LOGE("SEARCH ERROR : frame %u was requested, but it is out of bounds", target);
    set_status(VLDP_STAT_ERROR);
    return;
  }
  if (mp4) {
    position_mp4(target);
  } else {
    position_mpeg(position);
  }
  if (!is_skip) {
    s.info->current_frame = target;
    s.pending_frame = 0;
  } else {
    s.pending_frame = target;
  }
  render(search_first_read);
}


void take_play(const taken_command& cmd) {
  state& s = current();
  s.pause_pending = false;
  s.unshown = false;
  start_playing(cmd.args.timer);
  ack(cmd);
  render();
}

void precache_handler(const taken_command& cmd) {
  const std::string& name = cmd.args.file;
  const long_work_scope reading;
  set_status(VLDP_STAT_BUSY);
  ack(cmd);
  const int slot = vldp_source::precache_file(name.c_str(), report_long_progress);
  if (slot < 0) {
    set_status(VLDP_STAT_ERROR);
    return;
  }
  current().info->last_precached_index = uint32_t(slot);
  set_status(VLDP_STAT_STOPPED);
}

void close_all() {
  current().mp4.close();
  vldp_source::close();
  set_status(VLDP_STAT_ERROR);
  if (current().decoder) mpeg2_close(current().decoder);
  current().decoder = nullptr;
  picture_pool::release_all();
  vldp_source::free_precached();
}

}  // namespace vldp_thread

bool vldp_set_framerate_override(int fps) {
  switch (fps) {
    case 10:
    case 12:
    case 15:
    case 16:
    case 20:
    case 35: vldp_thread::framerate_override.store(uint32_t(fps) * 1000); return true;
    default: vldp_thread::framerate_override.store(0); return false;
  }
}
