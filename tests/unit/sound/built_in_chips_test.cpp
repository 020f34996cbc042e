// The emulated chip kinds as boards use them: added by type and clock, initialised by the sound
// system's start, written through their ids, stepped and pulled; and all of them again on a
// second load in the same process.
#include <algorithm>

#include "sound/gi_psg.h"
#include "sound/sound.h"
#include "sound_fixture.h"
#include "ground/quit_flag.h"

namespace sound_test {
namespace {

using BuiltInChips = SoundTest;

// The left samples of one chip alone: every other chip of the list at volume 0.
std::vector<int16_t> solo(Uint8 id, const std::vector<Uint8>& all, unsigned int frames) {
  for (Uint8 other : all) {
    sound::set_chip_volume_by_id(other, 0, other == id ? 64 : 0);
    sound::set_chip_volume_by_id(other, 1, other == id ? 64 : 0);
  }
  std::vector<int16_t> out(std::size_t(frames) * 2);
  sound::lr_pull_audio(out.data(), frames);
  std::vector<int16_t> left;
  for (std::size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  return left;
}

bool swings(const std::vector<int16_t>& s) { return *std::max_element(s.begin(), s.end()) != *std::min_element(s.begin(), s.end()); }

TEST_F(BuiltInChips, EveryKindSoundsAndASecondLoadInitialisesThemAgain) {
  for (int load = 0; load < 2; ++load) {
    const Uint8 tms = Uint8(add(sound::tms9919, 3579545));
    const Uint8 psg_a = Uint8(add(sound::gi_psg, 1789773));
    const Uint8 psg_b = Uint8(add(sound::gi_psg, 1789773));
    const Uint8 beeper = Uint8(add(sound::pc_beeper));
    const Uint8 dac = Uint8(add(sound::dac, 1000000));
    const Uint8 tone = Uint8(add(sound::tone_generator));
    ASSERT_TRUE(sound::init());
    ASSERT_FALSE(quit_flag_get()) << "load " << load << ": every kind had an instance free";
    EXPECT_EQ(sound::find_chip(psg_a)->internal_id, 0);
    EXPECT_EQ(sound::find_chip(psg_b)->internal_id, 1);
    for (Uint8 id : {tms, beeper, dac, tone}) EXPECT_EQ(sound::find_chip(id)->internal_id, 0) << int(id);

    for (Uint8 b : {0x8E, 0x0F, 0x90}) sound::write_chip_byte(tms, b);
    for (Uint8 psg : {psg_a, psg_b}) {
      sound::write_chip_register(0, 254, psg);
      sound::write_chip_register(8, 15, psg);
      sound::write_chip_register(7, 0xFE, psg);
    }
    sound::write_chip_register(0x43, 0xB6, beeper);
    sound::write_chip_register(0x42, 0xA9, beeper);
    sound::write_chip_register(0x42, 0x04, beeper);
    sound::write_chip_register(0x61, 3, beeper);
    for (Uint32 i = 0; i < 40; ++i) sound::write_chip_register(25, i & 1 ? 255 : 0, dac);
    sound::write_chip_register(0, 1000, tone);
    for (int ms = 0; ms < 10; ++ms) sound::step_chips_1ms();

    // The DAC first: its written levels fill only the first of these milliseconds.
    const std::vector<Uint8> all = {dac, tms, psg_a, psg_b, beeper, tone};
    for (Uint8 id : all) EXPECT_TRUE(swings(solo(id, all, 441))) << "load " << load << " chip " << int(id);
    sound::shutdown();
  }
}

TEST_F(BuiltInChips, AFifthPsgFailsToInitialiseAndNothingIsWrittenOutOfBounds) {
  std::vector<Uint8> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(Uint8(add(sound::gi_psg, 2000000)));
  ASSERT_TRUE(sound::init());
  EXPECT_TRUE(quit_flag_get());
  EXPECT_TRUE(logged("Error : sound chip failed to initialize"));
  EXPECT_EQ(sound::find_chip(ids[4])->internal_id, -1);
  EXPECT_EQ(gisound::instance(3)->clock_hz, 2000000u);
  // The run goes on until the quit flag has ended it: writes, steps and pulls stay harmless.
  for (Uint8 id : ids) sound::write_chip_register(8, 15, id);
  sound::step_chips_1ms();
  pull(735);
}

}  // namespace
}  // namespace sound_test
