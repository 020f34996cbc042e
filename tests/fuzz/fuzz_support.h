// What the fuzz targets share. Each target is a function over one input, registered by name; the
// same targets run under libFuzzer (one executable per target, built with clang when LORVEK_FUZZ
// is on) and in the replay runner that ctest uses to run the seed corpora and every input that
// once broke something.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

using target_fn = int (*)(const uint8_t* data, size_t size);
struct target {
  const char* name;
  target_fn run;
};
// Every target, in the order the seed tool and the scripts list them.
const std::vector<target>& targets();
const target* find_target(std::string_view name);

// Once per process before the first input: the logger (every line formatted, none kept), a
// scratch folder of this process's own, the sound system for the soundtrack target.
void prepare();
// The process's scratch folder; targets keep their files below it.
const std::string& scratch();
// Writes the bytes as `name` in the scratch folder; returns the path.
std::string write_file(const std::string& name, const uint8_t* data, size_t size);
// Drops the log lines queued since the last call (threads queue them; nobody reads them).
void drop_log_lines();
// The MPEG-2 targets' input: byte 0 holds the number of operations less one (low three bits), then
// one byte per operation (low three bits: which, high five: its value), then the video file.
struct mpeg2_input {
  int count = 0;
  uint8_t ops[8] = {};
  const uint8_t* video = nullptr;
  size_t video_size = 0;
};
// False for an input to pass over: one whose sequence headers declare a picture larger than CIF
// (352x288) by area. Clearing a large picture's buffers costs milliseconds, which would cut the
// targets' pace tenfold; the sizes only scale the buffers (the unit tests cover the largest), and
// the decoder refuses pictures beyond the output's size itself.
bool read_mpeg2_input(const uint8_t* data, size_t size, mpeg2_input& input);
// The player clock step that makes a prepared picture fall due at once: one picture period of
// the open file's rate, rounded up (the test hosts add it in their prepare callback).
uint32_t picture_period_ms(uint32_t fpks);

// From the first call on, the media library's allocations above 16 MB fail, as they would when
// memory runs out: a picture or font may declare any size, and clearing a gigabyte of pixels would
// only measure the machine. The library's own checks of a failed allocation still run.
void cap_media_allocations();

// Takes bytes off the front of an input; past its end it gives zeros.
class reader {
 public:
  reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t u32() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t(byte()) << (8 * i);
    return value;
  }
  const uint8_t* rest() const { return data_ + at_; }
  size_t left() const { return size_ - at_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace fuzz
