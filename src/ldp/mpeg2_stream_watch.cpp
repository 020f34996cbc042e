#include "ldp/mpeg2_stream_watch.h"

#include <cstring>

#include "ground/log.h"

namespace {
constexpr uint8_t sequence_header = 0xB3;
constexpr uint8_t extension_start = 0xB5;
constexpr uint8_t picture_start = 0x00;
constexpr uint8_t last_slice = 0xAF;
constexpr uint8_t sequence_extension = 1;
constexpr uint8_t picture_coding_extension = 8;
constexpr uint8_t user_data = 0xB2;
constexpr uint8_t frame_picture = 3;
// Bytes after an extension start code that hold what is read: the sequence extension's
// progressive_sequence bit and chroma format are in its second byte and its marker bit in the
// fourth; the picture structure is in the picture coding extension's third.
constexpr uint32_t extension_bytes_read = 4;
}  // namespace

void mpeg2_stream_watch::restart() {
  window_ = 0;
  last_slice_row_ = 0;
  progressive_ = true;
  sequence_extension_due_ = false;
  code_ = 0;
  after_ = 0;
}

void mpeg2_stream_watch::new_file() {
  restart();
  warned_ = false;
}

void mpeg2_stream_watch::start_code(uint8_t code) {
  code_ = code;
  after_ = 0;
  if (code == picture_start) last_slice_row_ = 0;
  if (code >= 0x01 && code <= last_slice && code > last_slice_row_) last_slice_row_ = code;
  // Until an extension says otherwise, a sequence is MPEG-1: progressive.
  if (code == sequence_header) {
    progressive_ = true;
    sequence_extension_due_ = true;
  } else if (code != extension_start && code != user_data) {
    sequence_extension_due_ = false;
  }
}

void mpeg2_stream_watch::header_byte(uint8_t& byte) {
  if (after_ == 1) extension_ = byte >> 4;
  if (extension_ == sequence_extension) sequence_extension_byte(byte);
  if (after_ == 3 && extension_ == picture_coding_extension && progressive_ && (byte & 3) != frame_picture) {
    byte |= frame_picture;
    if (!warned_) {
      warned_ = true;
      LOGW("VLDP : a field picture in a progressive sequence; decoding it as a frame picture");
    }
  }
}

// libmpeg2 takes a sequence extension only as the first one after its sequence header (user data
// and other extensions may come between), and only with its marker bit set and a chroma format
// it knows; any other it passes over. Only such a one may say the sequence is interlaced: taking a
// stray one would let a field picture of a progressive sequence through to libmpeg2, which writes
// past the frame buffers it sized for that sequence.
void mpeg2_stream_watch::sequence_extension_byte(uint8_t byte) {
  if (!sequence_extension_due_) return;
  if (after_ == 2) {
    interlaced_said_ = (byte & 0x08) == 0;
    chroma_known_ = (byte & 0x06) != 0;
  }
  if (after_ == 4) {
    sequence_extension_due_ = false;
    if (chroma_known_ && (byte & 1) != 0 && interlaced_said_) progressive_ = false;
  }
}

void mpeg2_stream_watch::feed(uint8_t* start, uint8_t* end) {
  uint8_t* p = start;
  while (p < end) {
    // A start code ends any extension, however short. The first bytes after an extension start
    // code are read one by one (they may arrive in the next piece); otherwise only a 01 byte can
    // complete a start code prefix: jump between them.
    if ((window_ & 0xFFFFFFu) == 0x000001u) {
      start_code(*p);
      window_ = (window_ << 8) | *p++;
      continue;
    }
    if (code_ == extension_start && after_ < extension_bytes_read) {
      ++after_;
      header_byte(*p);
      window_ = (window_ << 8) | *p++;
      continue;
    }
    uint8_t* one = static_cast<uint8_t*>(std::memchr(p, 0x01, size_t(end - p)));
    uint8_t* stop = one ? one + 1 : end;
    // Only the last four bytes stay in the window.
    if (stop - p > 4) p = stop - 4;
    for (; p < stop; ++p) window_ = (window_ << 8) | *p;
  }
}
