// The frame-buffer planes libmpeg2 holds, and the check every display buffer passes before the
// thread shows it: null planes, planes freed since, and planes smaller than the sequence they are
// reported with are refused.
#include "ldp/mpeg2_planes.h"

#include <gtest/gtest.h>

#include "ldp/libmpeg2.h"

namespace {

// A display buffer of libmpeg2's own allocation for a `width` x `height` 4:2:0 sequence, as the
// decoder makes one (each plane allocated for frame buffers, the chroma planes a quarter each).
struct display_buffer {
  display_buffer(unsigned width, unsigned height, unsigned luma_bytes = 0) {
    mpeg2_planes::install();
    sequence.width = sequence.picture_width = width;
    sequence.height = sequence.picture_height = height;
    sequence.chroma_width = width / 2;
    sequence.chroma_height = height / 2;
    const unsigned y = luma_bytes ? luma_bytes : width * height;
    buffer.buf[0] = static_cast<uint8_t*>(mpeg2_malloc(y, MPEG2_ALLOC_YUV));
    buffer.buf[1] = static_cast<uint8_t*>(mpeg2_malloc(width * height / 4, MPEG2_ALLOC_YUV));
    buffer.buf[2] = static_cast<uint8_t*>(mpeg2_malloc(width * height / 4, MPEG2_ALLOC_YUV));
    info.sequence = &sequence;
    info.display_fbuf = &buffer;
  }
  ~display_buffer() {
    for (uint8_t* plane : buffer.buf) mpeg2_free(plane);
  }
  mpeg2_sequence_t sequence{};
  mpeg2_fbuf_t buffer{};
  mpeg2_info_t info{};
};

TEST(Mpeg2Planes, ALiveBufferOfItsSequenceIsTaken) {
  display_buffer b(64, 48);
  vldp_thread::picture pic;
  ASSERT_TRUE(mpeg2_planes::take_display_picture(&b.info, pic));
  EXPECT_EQ(pic.y, b.buffer.buf[0]);
  EXPECT_EQ(pic.v, b.buffer.buf[2]);
  EXPECT_EQ(pic.y_pitch, 64u);
  EXPECT_EQ(pic.chroma_pitch, 32u);
  EXPECT_EQ(pic.width, 64u);
  EXPECT_EQ(pic.height, 48u);
  // A picture narrower than its coded width is read at the coded pitch.
  b.sequence.picture_width = 60;
  b.sequence.picture_height = 45;
  ASSERT_TRUE(mpeg2_planes::take_display_picture(&b.info, pic));
  EXPECT_EQ(pic.width, 60u);
  EXPECT_EQ(pic.y_pitch, 64u);
}

TEST(Mpeg2Planes, NullFreedAndShortPlanesAreRefused) {
  vldp_thread::picture pic;
  {
    display_buffer b(32, 32);
    uint8_t* const chroma = b.buffer.buf[1];
    b.buffer.buf[1] = nullptr;
    EXPECT_FALSE(mpeg2_planes::take_display_picture(&b.info, pic)) << "a null plane";
    b.buffer.buf[1] = chroma;
  }
  display_buffer small(32, 32);
  // The buffers of a 32x32 sequence, reported with a 64x48 one (a size change half made).
  small.sequence.width = small.sequence.picture_width = 64;
  small.sequence.height = small.sequence.picture_height = 48;
  small.sequence.chroma_width = 32;
  EXPECT_FALSE(mpeg2_planes::take_display_picture(&small.info, pic)) << "planes smaller than the sequence";
  display_buffer freed(16, 16);
  uint8_t* plane = freed.buffer.buf[0];
  mpeg2_free(plane);
  EXPECT_FALSE(mpeg2_planes::holds(plane, 1));
  EXPECT_FALSE(mpeg2_planes::take_display_picture(&freed.info, pic)) << "a plane freed since";
  freed.buffer.buf[0] = static_cast<uint8_t*>(mpeg2_malloc(256, MPEG2_ALLOC_YUV));
  EXPECT_TRUE(mpeg2_planes::take_display_picture(&freed.info, pic));
  uint8_t* const chroma = freed.buffer.buf[2];
  uint8_t stack_bytes[256];
  freed.buffer.buf[2] = stack_bytes;
  EXPECT_FALSE(mpeg2_planes::take_display_picture(&freed.info, pic)) << "memory that is no frame buffer";
  freed.buffer.buf[2] = chroma;
  mpeg2_info_t nothing{};
  EXPECT_FALSE(mpeg2_planes::take_display_picture(&nothing, pic)) << "no display buffer";
}

TEST(Mpeg2Planes, OnlyFrameBuffersAreTracked) {
  mpeg2_planes::install();
  void* chunk = mpeg2_malloc(100, MPEG2_ALLOC_CHUNK);
  ASSERT_NE(chunk, nullptr);
  EXPECT_FALSE(mpeg2_planes::holds(static_cast<uint8_t*>(chunk), 1));
  mpeg2_free(chunk);
  void* plane = mpeg2_malloc(100, MPEG2_ALLOC_YUV);
  EXPECT_TRUE(mpeg2_planes::holds(static_cast<uint8_t*>(plane), 100));
  EXPECT_FALSE(mpeg2_planes::holds(static_cast<uint8_t*>(plane), 101));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(plane) % 64, 0u) << "aligned as libmpeg2 aligns its own";
  mpeg2_free(plane);
}

}  // namespace
