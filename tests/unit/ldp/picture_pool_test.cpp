// The frame buffers the decoder borrows from the pool: a picture the YUV buffers hold keeps its
// planes untouched while libmpeg2 decodes on (references, B pictures, a reset and a new start), and
// the pool stays as small as the decoder and the two YUV buffers need.
#include "ldp/picture_pool.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/frame_code.h"
#include "ldp/libmpeg2.h"
#include "ldp/mpeg2_planes.h"
#include "support/media_cache.h"

namespace {

struct held_picture {
  const uint8_t* y;
  int width, height, pitch;
  std::atomic<int>* holds;
  int code;
};

// Decodes `data` as the "vldp" thread does, holding each shown picture as the back and then the
// front YUV buffer would (the last two); every picture let go must still show the code it had.
class pool_decoder {
 public:
  pool_decoder() {
    mpeg2_planes::install();
    decoder_ = mpeg2_init();
  }
  ~pool_decoder() {
    mpeg2_close(decoder_);
    while (!held_.empty()) let_go_oldest();
    picture_pool::release_all();
  }

  void feed(std::vector<uint8_t>& data) {
    const mpeg2_info_t* info = mpeg2_info(decoder_);
    mpeg2_buffer(decoder_, data.data(), data.data() + data.size());
    for (;;) {
      const mpeg2_state_t state = mpeg2_parse(decoder_);
      if (state == STATE_BUFFER) return;
      if (state == STATE_SEQUENCE) picture_pool::sequence_started(decoder_, *info->sequence);
      if (state == STATE_PICTURE) picture_pool::give_picture_buffer(decoder_, *info->sequence);
      if (state != STATE_SLICE && state != STATE_END && state != STATE_INVALID_END) continue;
      if (info->display_fbuf) show(*info);
      picture_pool::discarded(info->discard_fbuf);
    }
  }
  void reset() {
    mpeg2_reset(decoder_, 1);
    picture_pool::decoder_reset();
  }

  std::vector<int> shown_codes;
  std::vector<int> changed_codes;

 private:
  void show(const mpeg2_info_t& info) {
    std::atomic<int>* holds = picture_pool::holds_of(info.display_fbuf);
    ASSERT_NE(holds, nullptr);
    const mpeg2_sequence_t& sequence = *info.sequence;
    held_picture held = {info.display_fbuf->buf[0], int(sequence.picture_width), int(sequence.picture_height),
                         int(sequence.width), holds, 0};
    held.code = test_media::read_frame_code(held.y, held.width, held.height, held.pitch);
    shown_codes.push_back(held.code);
    holds->fetch_add(1);
    held_.push_back(held);
    if (held_.size() > 2) let_go_oldest();
  }
  void let_go_oldest() {
    const held_picture& oldest = held_.front();
    const int code = test_media::read_frame_code(oldest.y, oldest.width, oldest.height, oldest.pitch);
    if (code != oldest.code) changed_codes.push_back(oldest.code);
    oldest.holds->fetch_sub(1, std::memory_order_release);
    held_.pop_front();
  }

  mpeg2dec_t* decoder_ = nullptr;
  std::deque<held_picture> held_;
};

std::vector<uint8_t> disc_stream() {
  std::string error;
  const auto disc = test_media::disc_in_cache(test_media::silent_disc("pooldisc", 320, 240, {{0, 30}}), error);
  EXPECT_TRUE(disc) << error;
  if (!disc) return {};
  std::ifstream in(disc->video_files[0], std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<int> codes(int first, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(first + i);
  return out;
}

TEST(PicturePool, HeldPicturesStayIntactWhileTheDecoderGoesOnAndAfterAReset) {
  std::vector<uint8_t> stream = disc_stream();
  ASSERT_FALSE(stream.empty());
  pool_decoder d;
  d.feed(stream);
  EXPECT_EQ(d.shown_codes, codes(0, 30));
  // A reset half way through a second pass, then the stream again from its start.
  std::vector<uint8_t> half(stream.begin(), stream.begin() + stream.size() / 2);
  d.reset();
  d.feed(half);
  d.reset();
  d.shown_codes.clear();
  d.feed(stream);
  EXPECT_EQ(d.shown_codes, codes(0, 30));
  EXPECT_TRUE(d.changed_codes.empty()) << d.changed_codes.size() << " pictures changed while held";
}

TEST(PicturePool, OnlyPlanesOfThePoolAreLent) {
  mpeg2_fbuf_t foreign{};
  EXPECT_EQ(picture_pool::holds_of(&foreign), nullptr);
  EXPECT_EQ(picture_pool::holds_of(nullptr), nullptr);
  picture_pool::discarded(&foreign);
  picture_pool::discarded(nullptr);
}

}  // namespace
