// What the "vldp" thread reads in the bytes it feeds libmpeg2, as they go by: whether the stream
// ended with its end code, the highest slice row of the current picture (so a picture cut off by
// the end of the file is never flushed out half decoded), and whether the current sequence allows
// field pictures.
//
// A progressive sequence (and every MPEG-1 sequence) is made of frame pictures only. libmpeg2
// sizes its frame buffers for the sequence but decodes a field picture it meets there all the
// same, writing past the buffers; so the structure of such a picture is rewritten to a frame
// picture in the bytes before libmpeg2 sees them (the picture then decodes as garbage, in bounds).
#pragma once
#include <cstdint>

class mpeg2_stream_watch {
 public:
  // Reads the next bytes of the stream, rewriting any field picture of a progressive sequence.
  void feed(uint8_t* start, uint8_t* end);
  // The decoder was reset: what follows is a new stream (the warning stays given for the file).
  void restart();
  // A new file: the warning about rewritten pictures may be given again.
  void new_file();

  bool ended_with_end_code() const { return window_ == 0x000001B7u; }
  // The highest slice row since the last picture start code.
  uint32_t last_slice_row() const { return last_slice_row_; }

 private:
  void start_code(uint8_t code);
  // One byte after a start code whose first bytes matter (at index `after_` - 1).
  void header_byte(uint8_t& byte);
  void sequence_extension_byte(uint8_t byte);

  uint32_t window_ = 0;  // the last four bytes
  uint32_t last_slice_row_ = 0;
  bool progressive_ = true;
  uint8_t code_ = 0;       // the start code whose first bytes are being read; 0 for none
  uint32_t after_ = 0;     // bytes read since it
  uint8_t extension_ = 0;  // the extension's identifier, after an extension start code
  bool warned_ = false;
  // A sequence header was read and its extension may still come; what that extension said so far.
  bool sequence_extension_due_ = false;
  bool interlaced_said_ = false;
  bool chroma_known_ = false;
};
