// The mixers, their selection and the front end's pull.
#include <cstring>

#include "sound/chip_list.h"
#include "sound/mixer.h"
#include "sound/samples.h"
#include "sound/sound.h"
#include "sound_fixture.h"

namespace sound_test {
namespace {

using Mixer = SoundTest;

// Puts one frame (left, right) at frame `f` of the chip's buffer.
void put_frame(Uint32 id, int f, int16_t left, int16_t right) {
  // Writes straight into the buffer and leaves `bytes_free` and `write_ptr` as they are. That is
  // enough for a mixer called directly; a test that goes through `pull` has to set both itself.
  // The id must belong to an existing chip.
  chip* c = sound::chip_with_id(id);
  const auto bytes = s16({left, right});
  std::memcpy(c->buffer.get() + f * 4, bytes.data(), 4);
}

// Calls the given mixer itself, whichever one is selected, so a test can compare two mixers on the
// same chips. The length is in bytes, 4 per stereo frame.
std::vector<int16_t> mix(sound::mixer_fn mixer, int frames) {
  std::vector<int16_t> out(std::size_t(frames) * 2, 0);
  mixer(out.data(), frames * 4);
  return out;
}

// In frame 0 the sums 40000 and -40000 are held at the 16-bit limits; frame 1 gives 100 + 23 = 123
// and -7 + 7 = 0. At the full volume of 64 the scaled mixer must agree with the plain sum.
TEST_F(Mixer, SumSaturatesBothWays) {
  const Uint32 a = add(sound::disc_soundtrack), b = add(sound::disc_soundtrack);
  put_frame(a, 0, 30000, -30000);
  put_frame(b, 0, 10000, -10000);
  put_frame(a, 1, 100, -7);
  put_frame(b, 1, 23, 7);
  EXPECT_EQ(sound::current_mixer(), &sound::mix_sum);
  EXPECT_EQ(mix(sound::mix_sum, 2), (std::vector<int16_t>{32767, -32768, 123, 0}));
  EXPECT_EQ(mix(sound::mix_scaled, 2), (std::vector<int16_t>{32767, -32768, 123, 0}));
}

// At volume 32 the left side gives -1 x 32 / 64 = -0.5, which the floor takes to -1 where cutting
// would give 0, and 3 x 32 / 64 = 1.5, which becomes 1. The right side stays at 64 and is
// unchanged.
TEST_F(Mixer, ScaledIsTheFloorOfEachProductOver64) {
  const Uint32 id = add(sound::disc_soundtrack);
  sound::set_chip_volume_by_id(Uint8(id), 0, 32);
  EXPECT_EQ(sound::current_mixer(), &sound::mix_scaled);
  put_frame(id, 0, -1, -1);
  put_frame(id, 1, 3, 3);
  EXPECT_EQ(mix(sound::mix_scaled, 2), (std::vector<int16_t>{-1, -1, 1, 3}));
}

// No chip or one chip at full volume is copied, several at full volume are summed, and one volume
// below 64 is enough to select the scaled mixer. `disc + 1` is the sample player, as ids are given
// out in order.
TEST_F(Mixer, SelectionFollowsVolumesAndChipCount) {
  EXPECT_EQ(sound::current_mixer(), &sound::mix_copy_single);
  const Uint32 disc = add(sound::disc_soundtrack);
  EXPECT_EQ(sound::current_mixer(), &sound::mix_copy_single);
  add(sound::sample_player);
  EXPECT_EQ(sound::current_mixer(), &sound::mix_sum);
  sound::set_chip_vldp_volume(63);
  EXPECT_EQ(sound::current_mixer(), &sound::mix_scaled);
  const chip* c = sound::find_chip(disc);
  EXPECT_EQ(c->master_volume[0], 63u);
  EXPECT_EQ(c->volume[1], 63u);
  sound::set_chip_vldp_volume(64);
  sound::set_chip_nonvldp_volume(32);
  EXPECT_EQ(c->volume[0], 64u) << "the disc soundtrack follows its own master";
  EXPECT_EQ(sound::find_chip(disc + 1)->volume[0], 32u);
}

// With the chip deleted the list has no head, and the result must be silence.
TEST_F(Mixer, CopySingleTakesTheHeadChipUnchanged) {
  const Uint32 id = add(sound::disc_soundtrack);
  put_frame(id, 0, -32768, 32767);
  EXPECT_EQ(mix(sound::mix_copy_single, 1), (std::vector<int16_t>{-32768, 32767}));
  sound::delete_chip(id);
  EXPECT_EQ(mix(sound::mix_copy_single, 1), (std::vector<int16_t>{0, 0}));
}

// One step renders 44 frames, 176 bytes. 16 steps hold 2816 of the 2940 bytes asked for, so the
// pull renders the other 124 and the buffer ends empty. 17 steps hold 2992, so nothing is rendered
// and 52 bytes stay: 8192 - 52 = 8140.
struct keep_case {
  int steps;
  Uint32 rendered_by_pull;
  Uint32 bytes_free_after;
};

TEST_F(Mixer, PullTopsUpAndKeepsTheRest) {
  sound::provide_chip_kind(sound::gi_psg, fake_kind());
  const Uint32 id = add(sound::gi_psg);
  ASSERT_TRUE(sound::init());
  // 735 frames ask for 2940 bytes.
  for (const keep_case& k : {keep_case{16, 124, 8192}, keep_case{17, 0, 8140}}) {
    for (int i = 0; i < k.steps; ++i) sound::step_chips_1ms();
    // The steps have streamed bytes too; the difference leaves just what the pull rendered.
    const int before = fake().streamed_bytes[0];
    const auto out = pull(735);
    EXPECT_EQ(Uint32(fake().streamed_bytes[0] - before), k.rendered_by_pull) << k.steps;
    const chip* c = sound::find_chip(id);
    EXPECT_EQ(c->bytes_free, k.bytes_free_after) << k.steps;
    // The two fields must agree: `write_ptr` stands right behind the bytes that are still kept.
    EXPECT_EQ(c->write_ptr, c->buffer.get() + (8192 - k.bytes_free_after));
    EXPECT_EQ(out[0], fake_level(0));
    EXPECT_EQ(out[2 * 735 - 1], fake_level(0));
    // Start each case empty again.
    pull(Uint32(8192 - c->bytes_free) / 4);
  }
}

// Of five frames (20 bytes) the pull takes three. The last two, 8 bytes, must move to the front,
// where the next mix starts reading.
TEST_F(Mixer, KeptAudioMovesToTheStartOfTheBuffer) {
  const Uint32 id = add(sound::disc_soundtrack);
  ASSERT_TRUE(sound::init());
  chip* c = sound::chip_with_id(id);
  for (int f = 0; f < 5; ++f) put_frame(id, f, int16_t(f + 1), int16_t(-f - 1));
  // Declares the five frames as filled, since `put_frame` does not.
  c->bytes_free = 8192 - 20;
  c->write_ptr = c->buffer.get() + 20;
  pull(3);
  EXPECT_EQ(c->bytes_free, 8192u - 8);
  EXPECT_EQ(sound_test::s16({4, -4, 5, -5}), std::vector<uint8_t>(c->buffer.get(), c->buffer.get() + 8));
}

// A chip's buffer of 8192 bytes holds 2048 frames, or 4096 samples, and a single pull gives no
// more than that. The sample is 3000 frames long, so the silence after sample 4096 is due to this
// limit and not to the sample's end.
TEST_F(Mixer, PullSizes) {
  ASSERT_TRUE(sound::init());
  samples::initialize(0);
  std::vector<uint8_t> loud = s16(std::vector<int16_t>(2 * 3000, 1234));
  samples::play(loud.data(), Uint32(loud.size()), 2, 0, nullptr);
  EXPECT_TRUE(pull(0).empty());
  EXPECT_TRUE(samples::is_playing(0)) << "a pull of no frames changes nothing";
  const auto out = pull(3000);
  for (std::size_t i = 0; i < 4096; ++i) ASSERT_EQ(out[i], 1234) << i;
  for (std::size_t i = 4096; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

// Ten steps render 1760 bytes and the pull adds 1180, which makes the 2940. The empty buffer
// afterwards shows that muted audio is used up and not saved for later. A volume change while
// muted is stored but must not select an audible mixer.
TEST_F(Mixer, MuteSilencesWhileChipsRunOn) {
  sound::provide_chip_kind(sound::gi_psg, fake_kind());
  const Uint32 id = add(sound::gi_psg);
  sound::set_mute(true);  // before init only stored...
  ASSERT_TRUE(sound::init());
  EXPECT_EQ(sound::current_mixer(), &sound::mix_silence);  // ...and honoured by init's add_chip
  for (int i = 0; i < 10; ++i) sound::step_chips_1ms();
  sound::set_chip_nonvldp_volume(32);
  EXPECT_EQ(sound::current_mixer(), &sound::mix_silence);
  for (int16_t s : pull(735)) ASSERT_EQ(s, 0);
  const int rendered = fake().streamed_bytes[0];
  EXPECT_EQ(rendered, 2940) << "the chip ran and its audio was consumed";
  EXPECT_EQ(sound::find_chip(id)->bytes_free, 8192u);
  sound::set_mute(false);
  const auto out = pull(735);
  EXPECT_EQ(out[0], fake_level(0) / 2) << "the volume set while muted applies";
}

// After unmuting, one grumble is heard from its start. Had the muted one been kept back, the two
// would add up to 200, -200 in the first frame.
TEST_F(Mixer, StartSilentMutesUntilUnmuted) {
  sound::set_start_silent(true);
  ASSERT_TRUE(sound::init());
  EXPECT_TRUE(sound::play_grumble());
  for (int16_t s : pull(4)) ASSERT_EQ(s, 0);
  sound::set_mute(false);
  EXPECT_TRUE(sound::play_grumble());
  EXPECT_EQ(pull(2), (std::vector<int16_t>{100, -100, 200, -200}));
}

// The second round shows that `shutdown` leaves nothing behind that stops a new `init` or changes
// what is heard.
TEST_F(Mixer, EveryPullIsSilentAfterShutdownAndASecondRunPlaysAgain) {
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(sound::init()) << run;
    EXPECT_TRUE(sound::play_grumble());
    EXPECT_EQ(pull(2), (std::vector<int16_t>{100, -100, 200, -200})) << run;
    sound::shutdown();
    for (int16_t s : pull(2)) ASSERT_EQ(s, 0) << run;
  }
}

// Silence alone could also come from a muted mix; the empty list of streamed ids shows that the
// chip was not run at all.
TEST_F(Mixer, PullBeforeInitIsSilentAndTouchesNoChip) {
  sound::provide_chip_kind(sound::gi_psg, fake_kind());
  add(sound::gi_psg);
  for (int16_t s : pull(735)) ASSERT_EQ(s, 0);
  EXPECT_TRUE(fake().stream_ids_seen.empty());
}

}  // namespace
}  // namespace sound_test
