// The benchmarks' reference: raw libmpeg2 decoding of a whole MPEG-2 stream held in memory.
#pragma once
#include <cstdint>
#include <vector>

#include "ldp/libmpeg2.h"

// Decodes the stream and returns the number of displayed pictures.
inline int decode_raw(const std::vector<uint8_t>& data) {
  mpeg2dec_t* decoder = mpeg2_init();
  const mpeg2_info_t* info = mpeg2_info(decoder);
  int pictures = 0;
  mpeg2_buffer(decoder, const_cast<uint8_t*>(data.data()), const_cast<uint8_t*>(data.data() + data.size()));
  for (;;) {
    const mpeg2_state_t state = mpeg2_parse(decoder);
    if (state == STATE_BUFFER) break;
    if ((state == STATE_SLICE || state == STATE_END || state == STATE_INVALID_END) && info->display_fbuf) ++pictures;
  }
  mpeg2_close(decoder);
  return pictures;
}
