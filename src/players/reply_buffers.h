// The answer bytes a player holds for its board. Boards read one byte at a time, so an answer of
// several bytes is only ever held whole: one that does not fit is refused as a whole, and the board
// never reads half a frame number or half an acknowledge.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>

namespace players {

// First in, first out, up to `capacity` bytes.
class reply_queue {
 public:
  explicit reply_queue(size_t capacity) : capacity_(capacity) {}
  // False (nothing queued) when the whole answer does not fit.
  bool push(const uint8_t* bytes, size_t count) {
    if (count > capacity_ - bytes_.size()) return false;
    bytes_.insert(bytes_.end(), bytes, bytes + count);
    return true;
  }
  bool push(std::initializer_list<uint8_t> bytes) { return push(bytes.begin(), bytes.size()); }
  // False when empty.
  bool pop(uint8_t& byte) {
    if (bytes_.empty()) return false;
    byte = bytes_.front();
    bytes_.pop_front();
    return true;
  }
  bool empty() const { return bytes_.empty(); }
  size_t size() const { return bytes_.size(); }
  void clear() { bytes_.clear(); }

 private:
  size_t capacity_;
  std::deque<uint8_t> bytes_;
};

// Last in, first out, nine bytes. Players that answer this way push an answer last byte first, so
// that the board reads it in order.
class reply_stack {
 public:
  static constexpr int capacity = 9;
  // Pushes the answer so that bytes[0] is read first. False (nothing pushed) when it does not fit.
  bool push_answer(const uint8_t* bytes, int count) {
    if (count > capacity - count_) return false;
    for (int i = count - 1; i >= 0; --i) bytes_[count_++] = bytes[i];
    return true;
  }
  bool pop(uint8_t& byte) {
    if (count_ == 0) return false;
    byte = bytes_[--count_];
    return true;
  }
  int size() const { return count_; }
  void clear() { count_ = 0; }

 private:
  uint8_t bytes_[capacity] = {};
  int count_ = 0;
};

}  // namespace players
