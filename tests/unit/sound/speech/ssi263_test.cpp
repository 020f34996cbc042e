// The SSI-263: phonemes into phones, the collapse rules, the phone buffer's limit, the control
// register, and a spoken phrase through the sample player with emulated time held.
#include <gtest/gtest.h>

#include <string>

#include "../sound_fixture.h"
#include "sound/samples.h"
#include "sound/sound.h"
#include "sound/speech/ssi263.h"
#include "ground/quit_flag.h"

namespace sound_test {
namespace {

// A board that records what the chip asked of it and, while the chip waits, delivers the front
// end's frames of audio (441 stereo frames per 10 ms).
struct recording_host : ssi263::speech_host {
  int subtitles = 0, pauses = 0, resumes = 0, waits = 0, polls = 0;
  bool paused = false;
  std::vector<int16_t> heard;  // left channel of what was pulled during the waits
  int quit_after_waits = -1;

  void show_speech_subtitle() override { ++subtitles; }
  void pause_emulation() override {
    ++pauses;
    paused = true;
  }
  void resume_emulation() override {
    ++resumes;
    paused = false;
  }
  void wait_ms(Uint32 ms) override {
    EXPECT_TRUE(paused) << "emulated time is held while the phrase plays";
    ++waits;
    std::vector<int16_t> frames(std::size_t(ms) * 441 / 10 * 2);
    sound::lr_pull_audio(frames.data(), unsigned(frames.size() / 2));
    for (std::size_t i = 0; i < frames.size(); i += 2) heard.push_back(frames[i]);
    if (waits == quit_after_waits) quit_flag_set();
  }
  void poll_input() override { ++polls; }
};

class Ssi263 : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    ASSERT_TRUE(sound::init());
  }

  void phonemes(std::initializer_list<Uint8> codes) {
    for (Uint8 c : codes) ssi263::write_phoneme(c, &status);
  }
  void command(Uint8 value) {
    ssi263::write_control(0x80);
    ssi263::write_phoneme(value, &status);
    ssi263::write_control(0x70);
  }
  // A fresh phrase with speech on.
  void start(bool speech) {
    ASSERT_TRUE(ssi263::initialize(&host, speech));
    command(0xC0);
  }
  std::string buffer() const { return ssi263::phones(); }

  recording_host host;
  Uint8 status = 0xFF;
};

TEST_F(Ssi263, EveryPhonemeGivesItsPhone) {
  const char* expected[64] = {
      "",   "i", "e",  " ", "j",  " ", " ", "I",  "eI", "e@", "e", "e", "&", "&", "0", "A",
      "O",  "0", "@U", "U", " ",  " ", "u", "U@", "V",  "V",  "@", "@", "3", "r", " ", " ",
      "l",  "l", "l",  "w", "b",  "d", "g", "p",  "t",  "k",  "",  "",  "h", "",  "",  "z",
      "s",  "dZ", "S", "v", "f",  "T", "T", "m",  "n",  "N",  " ", " ", " ", " ", " ", " "};
  start(true);
  for (int code = 0; code < 64; ++code) {
    ssi263::reset();
    start(true);
    phonemes({Uint8(code | 0xC0)});  // the duration bits do not matter
    EXPECT_EQ(buffer(), expected[code]) << "phoneme 0x" << std::hex << code;
  }
}

TEST_F(Ssi263, RepeatsCollapse) {
  struct collapse_case {
    std::initializer_list<Uint8> codes;
    const char* phones;
  } cases[] = {
      {{0x29, 0x26}, "g"},         // K then KV: one "g"
      {{0x0A, 0x0A}, "e"},         // EH twice
      {{0x0A, 0x00, 0x00}, "e "},  // a pause after a pause
      {{0x00, 0x0A}, "e"},         // a pause at the start of a phrase
      {{0x08, 0x08}, "eI"},        // A twice, before and after the buffer holds two letters
      {{0x0A, 0x08}, "eeI"},       // A after EH
      {{0x2A, 0x2B, 0x2D, 0x2E}, ""},
      {{0x37, 0x12, 0x12, 0x37}, "m@Um"},
  };
  for (const auto& c : cases) {
    ssi263::reset();
    start(true);
    phonemes(c.codes);
    EXPECT_EQ(buffer(), c.phones);
  }
}

TEST_F(Ssi263, PhoneBufferIsCutAt255Characters) {
  start(false);  // with speech off nothing empties it
  for (int i = 0; i < 200; ++i) phonemes({0x31, 0x37});  // "dZ", "m"
  EXPECT_EQ(buffer().size(), 255u);
  EXPECT_EQ(buffer().substr(0, 6), "dZmdZm");
}

TEST_F(Ssi263, ControlRegisterModes) {
  start(true);
  ssi263::write_control(0x80);
  ssi263::write_control(0x05);  // bits 4-7 clear: still in control mode
  ssi263::write_phoneme(0x37, &status);
  EXPECT_EQ(buffer(), "") << "taken as a command";
  ssi263::write_control(0x70);
  ssi263::write_phoneme(0x37, &status);
  EXPECT_EQ(buffer(), "m");
  command(0xC0);
  EXPECT_EQ(buffer(), "");
  EXPECT_EQ(status & ssi263::status_request, 0);
}

TEST_F(Ssi263, WithSpeechOffTheEndOfAPhraseShowsTheSubtitleAndSignals) {
  start(false);
  phonemes({0x37, 0x12});
  command(0x00);
  EXPECT_EQ(host.subtitles, 1);
  EXPECT_EQ(host.pauses, 0);
  EXPECT_EQ(status & ssi263::status_request, ssi263::status_request);
  EXPECT_EQ(buffer(), "m@U") << "the buffer stays until the next phrase starts";
}

TEST_F(Ssi263, SpokenPhraseHasItsLengthAndSignalsItsEndOnce) {
  start(true);
  EXPECT_EQ(status & ssi263::status_request, 0) << "a phrase start clears the request bit";
  phonemes({0x2C, 0x0A, 0x20, 0x12});  // HF EH L OU: "hel@U", 38 frames of 10 ms
  ASSERT_EQ(buffer(), "hel@U");
  command(0x00);

  EXPECT_EQ(host.subtitles, 1);
  EXPECT_EQ(host.pauses, 1);
  EXPECT_EQ(host.resumes, 1);
  EXPECT_EQ(status & ssi263::status_request, ssi263::status_request);
  // 38 x 110 samples at 11025 Hz are 16720 frames at 44100 Hz: 38 waits of 441 frames hold it.
  // The player finishes it in the 38th; the next round of the wait runs the finished callback and
  // still gives one frame back before it looks again.
  constexpr std::size_t phrase_frames = 38 * 110 * 4;
  EXPECT_EQ(host.waits, 39);
  EXPECT_EQ(host.polls, host.waits);
  std::size_t last_sound = 0;
  for (std::size_t i = 0; i < host.heard.size(); ++i)
    if (host.heard[i] != 0) last_sound = i;
  EXPECT_GT(last_sound, phrase_frames - 441);
  EXPECT_LT(last_sound, phrase_frames);
  for (std::size_t i = phrase_frames; i < host.heard.size(); ++i) ASSERT_EQ(host.heard[i], 0) << i;

  // The player's finished signal came once: nothing is left to run and no channel plays.
  samples::run_finished_callbacks();
  for (unsigned channel = 0; channel < samples::channel_count; ++channel) EXPECT_FALSE(samples::is_playing(channel));
  const int waits = host.waits;
  command(0xC0);
  EXPECT_EQ(host.waits, waits);
}

TEST_F(Ssi263, QuitFlagEndsTheWait) {
  start(true);
  phonemes({0x2C, 0x0A, 0x20, 0x12});
  host.quit_after_waits = 3;
  command(0x00);
  EXPECT_EQ(host.waits, 3);
  EXPECT_EQ(host.resumes, 1);
  EXPECT_EQ(status & ssi263::status_request, ssi263::status_request);
  quit_flag_clear();
}

TEST_F(Ssi263, WithoutAHostTheChipIsNotBound) {
  EXPECT_FALSE(ssi263::initialize(nullptr, true));
  ssi263::write_phoneme(0x37, &status);
  ssi263::write_control(0x80);
  ssi263::write_phoneme(0x00, &status);  // nobody to ask: no subtitle, no speech
  EXPECT_EQ(status & ssi263::status_request, ssi263::status_request);
}

}  // namespace
}  // namespace sound_test
