// The sample player: channel allocation, the mix, channel control and the finished queue.
#include <memory>

#include "sound/samples.h"
#include "sound_fixture.h"

namespace sound_test {
namespace {

struct ended {
  Uint8* data;
  unsigned int channel;
  bool operator==(const ended&) const = default;
};
// The callback is a plain function without a context argument, so what it sees has to go into a
// global, which `SetUp` empties for each test.
std::vector<ended> endings;
void note_end(Uint8* data, unsigned int channel) { endings.push_back({data, channel}); }

class Samples : public SoundTest {
 protected:
  // The base class sets up first. The list is cleared last, so an ending left over from an earlier
  // test cannot be counted.
  void SetUp() override {
    SoundTest::SetUp();
    samples::initialize(0);
    endings.clear();
  }
  // Mixes `frames` frames of the player alone.
  std::vector<int16_t> mix(int frames) {
    // Filled with 0xAA so that silence has to be written by the stream and is not just an
    // untouched buffer.
    std::vector<uint8_t> bytes(std::size_t(frames) * 4, 0xAA);
    samples::stream(bytes.data(), int(bytes.size()), 0);
    std::vector<int16_t> out(std::size_t(frames) * 2);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = int16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return out;
  }
  // Four mono frames in 8 bytes. As a member it outlives the plays of its test, and the callbacks
  // report this same pointer.
  std::vector<uint8_t> tone = s16({5, 5, 5, 5});
  Uint8* data() { return tone.data(); }
};

TEST_F(Samples, FreeChannelSearchStartsAfterTheLastChoice) {
  EXPECT_EQ(samples::play(data(), 8, 1, -1, nullptr), 0);
  EXPECT_EQ(samples::play(data(), 8, 1, -1, nullptr), 1);
  EXPECT_EQ(samples::play(data(), 8, 1, -1, nullptr), 2);
  EXPECT_EQ(samples::play(data(), 8, 1, 3, nullptr), 3);
  EXPECT_EQ(samples::play(data(), 8, 1, -1, nullptr), 4);
}

// The plays on 0 to 61 leave 63 as the one free channel. With none left the answer is -2, distinct
// from the -1 for bad arguments. Once 5 and 0 are stopped, the search goes from 63 round to 0,
// then from 1 up to 5.
TEST_F(Samples, SearchWrapsAfter63AndAllBusyGivesMinusTwo) {
  EXPECT_EQ(samples::play(data(), 8, 1, 62, nullptr), 62);
  for (int c = 0; c < 62; ++c) samples::play(data(), 8, 1, c, nullptr);
  EXPECT_EQ(samples::play(data(), 8, 1, -1, nullptr), 63);
  EXPECT_EQ(samples::play(data(), 8, 1, -1, nullptr), -2);
  samples::set_state(5, false);
  samples::set_state(0, false);
  EXPECT_EQ(samples::play(data(), 8, 1, -1, nullptr), 0) << "after 63 the search starts at 0";
  EXPECT_EQ(samples::play(data(), 8, 1, -1, nullptr), 5);
  EXPECT_EQ(samples::play(data(), 8, 1, -1, nullptr), -2);
}

// Channels run from 0 to 63 and a sample has one or two sides. The last play still gets channel 0,
// so a refused one takes up nothing.
TEST_F(Samples, BadChannelCountOrChannelIsRefused) {
  EXPECT_EQ(samples::play(data(), 8, 0, -1, nullptr), -1);
  EXPECT_EQ(samples::play(data(), 8, 3, -1, nullptr), -1);
  EXPECT_EQ(samples::play(data(), 8, 1, 64, nullptr), -1);
  EXPECT_EQ(samples::play(data(), 8, 1, -1, nullptr), 0);
}

// A mix that uses exactly the last frame does not yet notice the end, so the channel still counts
// as playing. The next mix finds nothing left, stops the channel and queues the callback, which
// runs when the queue is drained.
TEST_F(Samples, MonoFillsBothSidesAndEndsAtTheStartOfTheNextMix) {
  std::vector<uint8_t> mono = s16({1, 2, 3});
  ASSERT_EQ(samples::play(mono.data(), 6, 1, -1, note_end), 0);
  EXPECT_EQ(mix(3), (std::vector<int16_t>{1, 1, 2, 2, 3, 3}));
  EXPECT_TRUE(samples::is_playing(0));
  EXPECT_EQ(mix(1), (std::vector<int16_t>{0, 0}));
  EXPECT_FALSE(samples::is_playing(0));
  EXPECT_TRUE(endings.empty()) << "callbacks wait for run_finished_callbacks";
  samples::run_finished_callbacks();
  EXPECT_EQ(endings, (std::vector<ended>{{mono.data(), 0}}));
}

// 30000 + 10000 is held at 32767 before -10000 is added, giving 22767. Adding all three first and
// limiting once would give 30000.
TEST_F(Samples, ChannelsAddInOrderWithSaturationAtEachStep) {
  std::vector<uint8_t> a = s16({30000}), b = s16({10000}), c = s16({-10000});
  samples::play(a.data(), 2, 1, 0, nullptr);
  samples::play(b.data(), 2, 1, 1, nullptr);
  samples::play(c.data(), 2, 1, 2, nullptr);
  EXPECT_EQ(mix(1), (std::vector<int16_t>{22767, 22767}));
}

TEST_F(Samples, StereoTakesLeftThenRight) {
  std::vector<uint8_t> st = s16({7, -7, 8, -8});
  samples::play(st.data(), 8, 2, -1, nullptr);
  EXPECT_EQ(mix(3), (std::vector<int16_t>{7, -7, 8, -8, 0, 0}));
}

TEST_F(Samples, PartialLastFrameIsNeverRead) {
  // Exactly sized heap blocks, so that a read past the end is caught by the address sanitizer.
  struct shape {
    // A mono frame is 2 bytes and a stereo frame 4, and just whole frames are heard: 3 mono bytes,
    // or 6 or 7 stereo bytes, give one frame, and 2 stereo bytes give none.
    unsigned int channels;
    Uint32 length;
    std::vector<int16_t> heard;
  };
  for (const shape& s : {shape{1, 3, {9, 9, 0, 0}}, shape{2, 6, {9, -9, 0, 0}}, shape{2, 7, {9, -9, 0, 0}},
                         shape{2, 2, {0, 0, 0, 0}}}) {
    auto block = std::make_unique<Uint8[]>(s.length);
    const auto bytes = s16({9, -9, 9, -9});
    std::copy_n(bytes.begin(), s.length, block.get());
    ASSERT_GE(samples::play(block.get(), s.length, s.channels, 7, note_end), 0);
    // Two frames are asked for and at most one exists, so the end is noticed within this same mix
    // and channel 7 is free for the next case.
    EXPECT_EQ(mix(2), s.heard) << s.channels << "/" << s.length;
    EXPECT_FALSE(samples::is_playing(7));
    // Drained while `block` still exists; after the loop just the number of endings is compared.
    samples::run_finished_callbacks();
  }
  EXPECT_EQ(endings.size(), 4u);
}

// The channel is not stopped by the call alone: the next mix ends it without adding a sample and
// queues the callback.
TEST_F(Samples, EndEarlyAddsNothingAndQueuesTheCallback) {
  samples::play(data(), 8, 1, 9, note_end);
  EXPECT_TRUE(samples::end_early(9));
  EXPECT_EQ(mix(2), (std::vector<int16_t>{0, 0, 0, 0}));
  EXPECT_FALSE(samples::is_playing(9));
  samples::run_finished_callbacks();
  EXPECT_EQ(endings, (std::vector<ended>{{data(), 9}}));
}

// Channel 12 is played first but reported last, because the mix goes through the channels by
// number. The mix has to stand between `stop_all` and the drain, as that is where endings are
// queued.
TEST_F(Samples, StopAllEndsEveryPlayingChannelInChannelOrder) {
  std::vector<uint8_t> other = s16({1, 1});
  samples::play(other.data(), 4, 1, 12, note_end);
  samples::play(data(), 8, 1, 3, note_end);
  samples::stop_all();
  mix(1);
  samples::run_finished_callbacks();
  EXPECT_EQ(endings, (std::vector<ended>{{data(), 3}, {other.data(), 12}}));
}

// The silent mix must not move the position: after frame 1 the sample goes on with 2 and 3, not
// with 3 and 4.
TEST_F(Samples, PauseKeepsThePlaceAndResumeContinues) {
  std::vector<uint8_t> ramp = s16({1, 2, 3, 4});
  samples::play(ramp.data(), 8, 1, 5, nullptr);
  EXPECT_EQ(mix(1), (std::vector<int16_t>{1, 1}));
  EXPECT_TRUE(samples::set_state(5, false));
  EXPECT_EQ(mix(1), (std::vector<int16_t>{0, 0}));
  EXPECT_TRUE(samples::set_state(5, true));
  EXPECT_EQ(mix(2), (std::vector<int16_t>{2, 2, 3, 3}));
}

// The first mix of 8 frames runs past the 4-frame sample and queues its ending. The second drain
// finds an empty queue, so a callback is used up when it runs.
TEST_F(Samples, FinishedCallbackFiresOncePerPlay) {
  samples::play(data(), 8, 1, 4, note_end);
  mix(8);
  // Resuming a channel whose sample has ended ends it again, silently.
  samples::set_state(4, true);
  mix(8);
  samples::run_finished_callbacks();
  samples::run_finished_callbacks();
  EXPECT_EQ(endings, (std::vector<ended>{{data(), 4}}));
  // A new play of the same channel announces its own end.
  samples::play(data(), 8, 1, 4, note_end);
  samples::end_early(4);
  mix(1);
  samples::run_finished_callbacks();
  EXPECT_EQ(endings.size(), 2u);
}

// Records the order in which the callbacks are entered; a global for the same reason as `endings`.
std::vector<unsigned int> nested_order;
void drain_again(Uint8*, unsigned int channel) {
  nested_order.push_back(channel);
  samples::run_finished_callbacks();  // a wait loop inside a callback
}

// An entry has to leave the queue before its callback is called. The outer drain enters channel 1,
// whose nested drain enters channel 2, whose own drain finds nothing: 1, 2. If entries were
// removed afterwards, channel 1 would call itself without end.
TEST_F(Samples, CallbackThatDrainsTheQueueNeverSeesItsOwnEntryAgain) {
  nested_order.clear();
  samples::play(data(), 8, 1, 1, drain_again);
  samples::play(data(), 8, 1, 2, drain_again);
  samples::stop_all();
  mix(1);
  samples::run_finished_callbacks();
  EXPECT_EQ(nested_order, (std::vector<unsigned int>{1, 2}));
}

// Resuming marks the channel as playing although it never had a sample. The mix must end it
// without reading data, and there is no callback to queue.
TEST_F(Samples, UnusedChannelResumedEndsWithoutCallback) {
  samples::set_state(30, true);
  mix(1);
  EXPECT_FALSE(samples::is_playing(30));
  samples::run_finished_callbacks();
  EXPECT_TRUE(endings.empty());
}

TEST_F(Samples, OutOfRangeChannelIsLoggedAndRefused) {
  EXPECT_FALSE(samples::is_playing(64));
  EXPECT_FALSE(samples::set_state(64, true));
  EXPECT_FALSE(samples::end_early(100));
  EXPECT_TRUE(logged("is_playing@"));
  EXPECT_TRUE(logged("set_state@"));
  EXPECT_TRUE(logged("end_early@"));
  EXPECT_TRUE(logged("was called with an out-of-range parameter"));
}

// A sample of length 0 would end in any real mix, so the channel still playing shows that the
// 3-byte request, less than one 4-byte frame, left the channels alone. The bytes are cleared all
// the same.
TEST_F(Samples, RequestBelowOneFrameMixesAndEndsNothing) {
  samples::play(data(), 0, 1, 0, note_end);
  Uint8 bytes[3] = {1, 2, 3};
  samples::stream(bytes, 3, 0);
  EXPECT_EQ(bytes[0] | bytes[1] | bytes[2], 0);
  EXPECT_TRUE(samples::is_playing(0));
}

// The new play replaces the callback together with the sample: `note_end` runs neither at the
// takeover nor when the second sample ends.
TEST_F(Samples, TakingOverAPlayingChannelDropsItsCallback) {
  samples::play(data(), 8, 1, 6, note_end);
  samples::play(data(), 8, 1, 6, nullptr);
  mix(8);
  samples::run_finished_callbacks();
  EXPECT_TRUE(endings.empty());
}

}  // namespace
}  // namespace sound_test
