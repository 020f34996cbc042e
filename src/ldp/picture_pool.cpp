#include "ldp/picture_pool.h"

#include <atomic>
#include <memory>
#include <vector>

#include "ldp/libmpeg2.h"
#include "video/yuv_buffers.h"

namespace picture_pool {
namespace {

struct frame_buffer {
  uint8_t* planes[3] = {};
  uint32_t y_pitch = 0, chroma_pitch = 0;
  uint32_t luma_bytes = 0, chroma_bytes = 0;
  // The decoder may still write or read it (from its giving to its discarding).
  bool with_decoder = false;
  // YUV buffers holding it; a YUV buffer lets go with release ordering, taken here with acquire,
  // so its readers are done before the decoder writes a new picture into it.
  std::atomic<int> holds{0};

  ~frame_buffer() {
    for (uint8_t* plane : planes) mpeg2_free(plane);
  }
  bool free() const { return !with_decoder && holds.load(std::memory_order_acquire) == 0; }
  bool fits(const mpeg2_sequence_t& sequence) const {
    return y_pitch == sequence.width && chroma_pitch == sequence.chroma_width &&
           luma_bytes == sequence.width * sequence.height &&
           chroma_bytes == sequence.chroma_width * sequence.chroma_height;
  }
};

// Stable addresses: the decoder and the YUV buffers keep pointers to the elements. Never destroyed:
// what still holds buffers at exit (a decoder, the YUV buffers) may outlive any static.
std::vector<std::unique_ptr<frame_buffer>>& buffers = *new std::vector<std::unique_ptr<frame_buffer>>;

std::unique_ptr<frame_buffer> allocate(const mpeg2_sequence_t& sequence) {
  auto made = std::make_unique<frame_buffer>();
  made->y_pitch = sequence.width;
  made->chroma_pitch = sequence.chroma_width;
  made->luma_bytes = sequence.width * sequence.height;
  made->chroma_bytes = sequence.chroma_width * sequence.chroma_height;
  made->planes[0] = static_cast<uint8_t*>(mpeg2_malloc(made->luma_bytes, MPEG2_ALLOC_YUV));
  made->planes[1] = static_cast<uint8_t*>(mpeg2_malloc(made->chroma_bytes, MPEG2_ALLOC_YUV));
  made->planes[2] = static_cast<uint8_t*>(mpeg2_malloc(made->chroma_bytes, MPEG2_ALLOC_YUV));
  return made;
}

// A free buffer of the sequence's size (a free one of another size is made anew), now the decoder's.
frame_buffer& take_free(const mpeg2_sequence_t& sequence) {
  for (auto& buffer : buffers) {
    if (!buffer->free()) continue;
    if (!buffer->fits(sequence)) buffer = allocate(sequence);
    buffer->with_decoder = true;
    return *buffer;
  }
  buffers.push_back(allocate(sequence));
  buffers.back()->with_decoder = true;
  return *buffers.back();
}

void give(mpeg2dec_t* decoder, const mpeg2_sequence_t& sequence) {
  frame_buffer& buffer = take_free(sequence);
  mpeg2_set_buf(decoder, buffer.planes, &buffer);
}

frame_buffer* ours(const mpeg2_fbuf_t* buffer) {
  if (!buffer || !buffer->id) return nullptr;
  for (const auto& candidate : buffers)
    if (candidate.get() == buffer->id) return candidate.get();
  return nullptr;
}

}  // namespace

void sequence_started(mpeg2dec_t* decoder, const mpeg2_sequence_t& sequence) {
  decoder_reset();
  mpeg2_custom_fbuf(decoder, 1);
  give(decoder, sequence);
  give(decoder, sequence);
}

void give_picture_buffer(mpeg2dec_t* decoder, const mpeg2_sequence_t& sequence) { give(decoder, sequence); }

void discarded(const mpeg2_fbuf_t* buffer) {
  if (frame_buffer* found = ours(buffer)) found->with_decoder = false;
}

void decoder_reset() {
  for (auto& buffer : buffers) buffer->with_decoder = false;
}

std::atomic<int>* holds_of(const mpeg2_fbuf_t* buffer) {
  frame_buffer* found = ours(buffer);
  return found ? &found->holds : nullptr;
}

void release_all() {
  video::yuv_return_lent_pictures();
  buffers.clear();
}

}  // namespace picture_pool
