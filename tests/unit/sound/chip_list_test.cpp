// The chip list: ids, initialisation, the 1-ms step, writes, volumes and "-nosound".
#include "sound/sound.h"
#include "sound_fixture.h"
#include "ground/quit_flag.h"

namespace sound_test {
namespace {

using ChipList = SoundTest;

// Ids are not reused after a shut-down: the board's two chips, the sample player that init adds
// and the soundtrack take first to first + 3, so the next run starts at first + 4. Instance
// numbers within a kind do start at 0 again.
TEST_F(ChipList, IdsCountOnAcrossRuns) {
  sound::provide_chip_kind(sound::gi_psg, fake_kind());
  const Uint32 first = add(sound::gi_psg);
  EXPECT_EQ(add(sound::gi_psg), first + 1);
  ASSERT_TRUE(sound::init());
  const chip* player = sound::find_chip(first + 2);
  ASSERT_NE(player, nullptr) << "the sample player comes after the board's chips";
  EXPECT_EQ(player->type, Uint32(sound::sample_player));
  EXPECT_EQ(add(sound::disc_soundtrack), first + 3);
  sound::shutdown();
  EXPECT_EQ(sound::find_chip(first), nullptr) << "shut-down empties the list";

  // A second run in the same process continues the count and initialises its chips again.
  EXPECT_EQ(add(sound::gi_psg), first + 4);
  // The fake kind is not provided a second time: it outlives the shut-down, which empties only the
  // list of chips.
  EXPECT_EQ(add(sound::gi_psg), first + 5);
  ASSERT_TRUE(sound::init());
  EXPECT_FALSE(quit_flag_get()) << "every instance of the kind is free again";
  EXPECT_EQ(sound::find_chip(first + 4)->internal_id, 0);
  EXPECT_EQ(sound::find_chip(first + 5)->internal_id, 1);
  // Two chips of the kind were in use, but it was reset once, so the reset belongs to the kind and
  // not to each instance.
  EXPECT_EQ(fake().resets, 1);
}

// A chip can be looked up and has its buffer as soon as it is added, before init. The write
// pointer starts at the beginning of the buffer with all 8192 bytes free.
TEST_F(ChipList, NewChipHasFullVolumesAndAnEmptyBuffer) {
  const chip* c = sound::find_chip(add(sound::disc_soundtrack));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->bytes_free, 8192u);
  EXPECT_EQ(c->write_ptr, c->buffer.get());
  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(c->volume[side], 64u);
    EXPECT_EQ(c->base_volume[side], 64u);
    EXPECT_EQ(c->master_volume[side], 64u);
  }
  EXPECT_FALSE(c->per_ms);
  EXPECT_EQ(c->internal_id, 0);
}

// An unknown type still gets an id and a place in the list, so code that streams from chips must
// expect a null callback.
TEST_F(ChipList, UnknownTypeStaysWithoutCallbacksAndRaisesQuit) {
  for (Uint32 type : {0u, 8u}) {
    // Cleared for each type, so that the second one has to raise the flag by itself.
    quit_flag_clear();
    const chip* c = sound::find_chip(add(type));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind.stream, nullptr);
    EXPECT_TRUE(quit_flag_get()) << type;
  }
  EXPECT_TRUE(logged("FATAL ERROR : unknown sound chip added"));
}

// Board code can run unchanged without sound: adding still hands out successive ids and init
// reports success, though the system does not count as initialised. Writes and steps never reach
// the chip, pulls give silence, and playing a sample is refused.
TEST_F(ChipList, WithSoundDisabledIdsAreHandedOutButNothingRuns) {
  sound::provide_chip_kind(sound::gi_psg, fake_kind());
  sound::set_enabled(false);
  const Uint32 id = add(sound::gi_psg);
  EXPECT_EQ(add(sound::gi_psg), id + 1);
  EXPECT_TRUE(sound::init());
  EXPECT_FALSE(sound::is_initialised());
  EXPECT_EQ(sound::get_audio_spec()->freq, 0);
  sound::write_chip_register(1, 2, Uint8(id));
  sound::step_chips_1ms();
  EXPECT_TRUE(fake().writes.empty());
  EXPECT_EQ(fake().inits, 0);
  for (int16_t s : pull(735)) ASSERT_EQ(s, 0);
  EXPECT_FALSE(sound::play_sample(0));
  EXPECT_FALSE(sound::play_grumble());
  // The chips are in the list even though nothing ran, so the shut-down has to empty it in this
  // mode too.
  sound::shutdown();
  EXPECT_EQ(sound::find_chip(id), nullptr) << "a run without sound leaves no chips for the next";
}

// One step renders 176 bytes: 44 whole stereo frames of 4 bytes at 44100 Hz. After 46 steps 46 *
// 176 = 8096 bytes are used and 8192 - 8096 = 96 are free, too few for another millisecond. The
// step then leaves the chip alone and does not render a part.
TEST_F(ChipList, StepFillsUntilTheBufferHasNoRoomForAMillisecond) {
  sound::provide_chip_kind(sound::tone_generator, fake_kind());
  const Uint32 id = add(sound::tone_generator);
  sound::step_chips_1ms();
  EXPECT_EQ(sound::find_chip(id)->bytes_free, 8192u) << "no step before init";
  ASSERT_TRUE(sound::init());
  for (int i = 0; i < 46; ++i) sound::step_chips_1ms();
  // The pointer is read again after the next step; it stays valid because no chip is added or
  // deleted in between.
  const chip* c = sound::find_chip(id);
  EXPECT_EQ(c->bytes_free, 96u);
  EXPECT_EQ(c->write_ptr, c->buffer.get() + 8096);
  EXPECT_EQ(fake().streamed_bytes[0], 46 * 176);
  sound::step_chips_1ms();
  EXPECT_EQ(c->bytes_free, 96u);
  EXPECT_EQ(fake().streamed_bytes[0], 46 * 176) << "the 47th step does not call the chip";
}

// The failing chip is added first, to show that init carries on with the chips behind it. Init
// itself returns true; the failure shows in the quit flag, the log and an internal id of -1.
TEST_F(ChipList, FailedInitRaisesQuitAndTheInstanceIsNeverUsed) {
  sound::provide_chip_kind(sound::dac, failing_kind());
  sound::provide_chip_kind(sound::gi_psg, fake_kind());
  const Uint32 bad = add(sound::dac);
  const Uint32 good = add(sound::gi_psg);
  ASSERT_TRUE(sound::init());
  EXPECT_TRUE(quit_flag_get());
  EXPECT_TRUE(logged("Error : sound chip failed to initialize"));
  EXPECT_EQ(sound::find_chip(bad)->internal_id, -1);
  EXPECT_EQ(sound::find_chip(good)->internal_id, 0) << "the chips after it are still initialised";
  // Stepped, written, pulled and shut down: the failing kind is never handed -1.
  sound::step_chips_1ms();
  sound::write_chip_register(1, 1, Uint8(bad));
  pull(735);
  sound::shutdown();
  // Instance 0 of the good kind is the only one that may have been streamed; a -1 here would mean
  // that the failed chip was used.
  for (int id : fake().stream_ids_seen) EXPECT_EQ(id, 0);
}

// Writes take an 8-bit id while the count runs on over all runs, hence the casts: an id of 300
// would be addressed as 44.
TEST_F(ChipList, WritesReachChipsByTheLowByteOfTheirId) {
  sound::provide_chip_kind(sound::gi_psg, fake_kind());
  const Uint32 id = add(sound::gi_psg);
  sound::write_chip_register(3, 4, Uint8(id));
  EXPECT_TRUE(fake().writes.empty()) << "writes before init are ignored";
  ASSERT_TRUE(sound::init());
  sound::write_chip_register(3, 4, Uint8(id));
  sound::write_chip_register(5, 6, Uint8(id + 100));  // no chip has it
  sound::write_chip_byte(Uint8(id), 7);                // the kind takes no bytes
  // The fake records a write as register * 256 + value, so 3 and 4 become 772. Of the four writes
  // only the one after init, to an existing chip and in a form its kind takes, is recorded.
  EXPECT_EQ(fake().writes, std::vector<std::uint32_t>{3 * 256 + 4});
}

// The result tells whether a chip was removed, so deleting the same id a second time gives false,
// just like an id that was not handed out.
TEST_F(ChipList, DeleteOfUnknownIdChangesNothing) {
  const Uint32 id = add(sound::disc_soundtrack);
  EXPECT_FALSE(sound::delete_chip(id + 1));
  EXPECT_NE(sound::find_chip(id), nullptr);
  EXPECT_TRUE(sound::delete_chip(id));
  EXPECT_EQ(sound::find_chip(id), nullptr);
  EXPECT_FALSE(sound::delete_chip(id));
}

// One volume request and its outcome; the message is looked up only for a refused one.
struct volume_case {
  unsigned int channel, volume;
  bool accepted;
  const char* message;
};

// The cases run in order on the same chip, and the accepted ones leave their volumes behind. 64 is
// the highest volume and 65 is refused; channels are 0 and 1.
TEST_F(ChipList, ChipVolumeOutOfRangeRaisesQuitAndChangesNothing) {
  const Uint32 id = add(sound::disc_soundtrack);
  for (const volume_case& v : {volume_case{0, 64, true, ""}, volume_case{1, 0, true, ""},
                               volume_case{0, 65, false, "ERROR: volume is out of range"},
                               volume_case{2, 10, false, "ERROR : channel is out of range"}}) {
    // Flag and log start empty for each case, so an earlier refusal cannot pass for this one.
    quit_flag_clear();
    log_lines().clear();
    // Taken before the call, to show that a refused request leaves the left volume as it was.
    const Uint32 left = sound::find_chip(id)->base_volume[0];
    sound::set_chip_volume_by_id(Uint8(id), v.channel, v.volume);
    EXPECT_EQ(quit_flag_get(), !v.accepted) << v.channel << "/" << v.volume;
    if (v.accepted) {
      EXPECT_EQ(sound::find_chip(id)->base_volume[v.channel], v.volume);
    } else {
      EXPECT_TRUE(logged(v.message));
      EXPECT_EQ(sound::find_chip(id)->base_volume[0], left);
    }
  }
}

// Unlike a chip's own volume, a master volume out of range is only logged. Each group keeps its
// last valid value: 40 after the request for 65, and 30 after the one for 100.
TEST_F(ChipList, MasterVolumeOutOfRangeIsIgnoredWithoutQuit) {
  sound::set_chip_vldp_volume(40);
  sound::set_chip_vldp_volume(65);
  sound::set_chip_nonvldp_volume(30);
  sound::set_chip_nonvldp_volume(100);
  EXPECT_EQ(sound::get_chip_vldp_volume(), 40u);
  EXPECT_EQ(sound::get_chip_nonvldp_volume(), 30u);
  EXPECT_TRUE(logged("request VLDP volume is out of range"));
  EXPECT_TRUE(logged("request non-VLDP volume is out of range"));
  EXPECT_FALSE(quit_flag_get());
}

// No chip is added here; init succeeds with an empty board and fills in the format all the same.
TEST_F(ChipList, InitFillsTheOutputFormat) {
  ASSERT_TRUE(sound::init());
  const SDL_AudioSpec* spec = sound::get_audio_spec();
  EXPECT_EQ(spec->format, 0x8010);
  EXPECT_EQ(spec->channels, 2);
  EXPECT_EQ(spec->freq, 44100);
  EXPECT_TRUE(sound::is_initialised());
  sound::shutdown();
  EXPECT_FALSE(sound::is_initialised());
}

// Each option is first moved off its default, since otherwise a reset that did nothing would pass.
TEST_F(ChipList, ResetPutsOptionsBackToTheirDefaults) {
  sound::set_enabled(false);
  sound::set_start_silent(true);
  sound::set_chip_vldp_volume(3);
  sound::reset();
  EXPECT_TRUE(sound::is_enabled());
  EXPECT_FALSE(sound::get_start_silent());
  EXPECT_EQ(sound::get_chip_vldp_volume(), 64u);
}

}  // namespace
}  // namespace sound_test
