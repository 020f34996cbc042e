// The sound host functions over the sample player, the music functions that never load, and the
// calls that only say what to use instead.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine_rig.h"
#include "sound/samples.h"
#include "sound/sound.h"
#include "support/special_files.h"

namespace {

using script_test::engine_rig;

// The bytes of a PCM WAV file of `frames` frames, every sample 1000.
std::string wav_bytes(int channels, int bits, int frames) {
  // Bytes per frame across all channels, 2 * 16 / 8 = 4 for 16-bit stereo. Callers keep the data
  // length even, as no RIFF pad byte is written.
  const int block = channels * bits / 8;
  const uint32_t data = uint32_t(block * frames);
  std::string out;
  // WAV fields are little-endian, so the bytes are written one by one, lowest first, whatever the
  // machine's own order.
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char(v >> (8 * i));
  };
  auto u16 = [&out](uint16_t v) {
    out += char(v);
    out += char(v >> 8);
  };
  out += "RIFF";
  // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the format chunk and 8 of the
  // data chunk's header make 36, then the samples.
  u32(36 + data);
  out += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(uint16_t(channels));
  u32(44100);
  u32(uint32_t(44100 * block));
  u16(uint16_t(block));
  u16(uint16_t(bits));
  out += "data";
  u32(data);
  for (int i = 0; i < frames * channels; ++i) {
    // 8-bit WAV samples are unsigned with silence at 128, so 0x90 lies 16 above it and is not the
    // 1000 of the 16-bit case.
    if (bits == 16)
      u16(1000);
    else
      out += char(0x90);
  }
  return out;
}

std::string wav_file(const engine_rig& rig, const std::string& name, int channels, int bits, int frames) {
  const std::string path = rig.dir + "/" + name;
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before a script loads it.
  std::ofstream(path, std::ios::binary) << wav_bytes(channels, bits, frames);
  return path;
}

// One mixing pass of the sample player and the finished-play callbacks after it, as a frame runs
// them.
void mix(int frames = 735) {
  // 735 frames are a sixtieth of a second at 44100 Hz, 4 bytes each for 16-bit stereo. A
  // 44100-frame sound outlasts a single pass, so the ends that the tests see come from stops and
  // unloads.
  std::vector<Uint8> out(size_t(frames) * 4);
  samples::stream(out.data(), int(out.size()), 0);
  samples::run_finished_callbacks();
}

// The engine calls onSoundCompleted with the play's handle; collecting the handles in a global
// lets later runs read the order of the ends.
const char* const completions = "completed = {} function onSoundCompleted(h) completed[#completed + 1] = h end\n";

TEST(HostSound, IndexesFollowTheLoadsAndAreNeverReused) {
  engine_rig rig;
  const std::string beep = wav_file(rig, "beep.wav", 1, 16, 100);
  rig.start("");
  const std::string load = "return soundLoad('" + beep + "')";
  EXPECT_EQ(rig.run(load), "0") << "the first load empties the start-up's record";
  EXPECT_EQ(rig.run(load), "1");
  rig.run("soundUnload(0)");
  EXPECT_EQ(rig.run(load), "2");
  EXPECT_TRUE(rig.printed.empty());
  // Indexes 0 to 2 have been given out and 0 is unloaded, so 3.9, cut to 3, is the first one still
  // unused. select('#') counts results, which tells returning nothing from returning nil.
  for (const char* invalid : {"soundPlay(0)", "soundPlay(-1)", "soundPlay(99)", "soundPlay(3.9)"})
    EXPECT_EQ(rig.run(std::string("return select('#', ") + invalid + ")"), "0") << invalid;
  rig.run("soundUnload(0) soundUnload(7)");
  std::vector<std::string> reports(4, "FLARN: Called an invalid Sound: qvx_sound_play()");
  reports.insert(reports.end(), 2, "FLARN: Called an invalid Sound: qvx_sound_unload()");
  EXPECT_EQ(rig.printed, reports);
  EXPECT_EQ(rig.run("return soundPlay(1.9)"), "0") << "truncated to a loaded sound's index; played on channel 0";
  // A wrong count or type answers -1 in silence, unlike a number that names no loaded sound, which
  // answers nothing and is reported.
  for (const char* wrong : {"soundLoad(5)", "soundLoad()", "soundLoad('a', 'b')", "soundLoadData(5)", "soundPlay()",
                            "soundPlay('x')"})
    EXPECT_EQ(rig.run(std::string("return ") + wrong), "-1") << wrong;
  EXPECT_EQ(rig.printed.size(), 6u) << "wrong arguments report nothing";
}

TEST(HostSound, HandlesAnswerForTheirChannels) {
  engine_rig rig;
  const std::string beep = wav_file(rig, "beep.wav", 2, 16, 44100);
  rig.start(completions);
  EXPECT_EQ(rig.run("beep = soundLoad('" + beep + "') return soundPlay(beep)"), "0");
  EXPECT_EQ(rig.run("return soundPlay(beep)"), "1") << "each play takes a channel of its own";
  // In order: pausing and resuming a play; wrong arguments (true, except for the query); a negative
  // handle is a very large channel.
  const std::pair<const char*, const char*> answers[] = {
      {"soundIsPlaying(0)", "true"}, {"soundPause(0)", "true"},     {"soundIsPlaying(0)", "false"},
      {"soundResume(0)", "true"},    {"soundIsPlaying(0)", "true"}, {"soundPause()", "true"},
      {"soundResume('x')", "true"},  {"soundStop(1, 2)", "true"},   {"soundIsPlaying()", "false"},
      {"soundIsPlaying(-1)", "false"}, {"soundStop(64)", "false"},
  };
  // Answers depend on the calls before them, so the rows cannot be reordered freely. soundStop(1,
  // 2) says true yet stops nothing: channel 1 is still there to be stopped below.
  for (const auto& [call, answer] : answers) EXPECT_EQ(rig.run(std::string("return ") + call), answer) << call;

  EXPECT_EQ(rig.run("return soundStop(1)"), "true");
  mix();
  EXPECT_EQ(rig.run("return table.concat(completed, ' ')"), "1") << "a stopped sound still announces its end";
  rig.run("soundFullStop()");
  mix();
  EXPECT_EQ(rig.run("return table.concat(completed, ' ')"), "1 0");
  mix();
  EXPECT_EQ(rig.run("return table.concat(completed, ' ')"), "1 0") << "each play ends once";
  EXPECT_TRUE(rig.printed.empty());
}

TEST(HostSound, EveryChannelBusyAndChannelCountsThePlayerRefuses) {
  engine_rig rig;
  const std::string beep = wav_file(rig, "beep.wav", 1, 16, 44100);
  const std::string three = wav_file(rig, "three.wav", 3, 16, 10);
  rig.start("");
  EXPECT_EQ(rig.run("return soundLoad('" + three + "')"), "0") << "three channels load";
  EXPECT_EQ(rig.run("return soundPlay(0)"), "-1") << "but do not play";
  // No mixing runs in this test, so none of the 64 plays ends and frees its channel. -2 stands for
  // that, while -1 above is a sound the player refuses.
  rig.run("beep = soundLoad('" + beep + "') for i = 1, 64 do soundPlay(beep) end");
  EXPECT_EQ(rig.run("return soundPlay(beep)"), "-2");
}

TEST(HostSound, ItsOwnPlaysEndAnUnloadedSoundBeforeItsSamplesGo) {
  engine_rig rig;
  const std::string beep = wav_file(rig, "beep.wav", 1, 16, 44100);
  rig.start(completions);
  // Unloading marks the index as gone at once, but the samples stay until the ends of both plays
  // have been announced in mix(). Freeing them earlier would leave the mixer with released memory.
  rig.run("beep = soundLoad('" + beep + "') soundPlay(beep) soundPlay(beep) soundPause(1) soundUnload(beep)");
  EXPECT_FALSE(rig.engine().sounds.is_loaded(0));
  EXPECT_NE(rig.engine().sounds.list()[0].samples, nullptr) << "two plays still hold the samples";
  mix();
  EXPECT_EQ(rig.run("table.sort(completed) return table.concat(completed, ' ')"), "0 1") << "the paused one too";
  EXPECT_EQ(rig.engine().sounds.list()[0].samples, nullptr);
  EXPECT_EQ(rig.run("return soundPlay(beep)"), "nil") << "an unloaded sound";
}

TEST(HostSound, DataMustBeSixteenBitLittleEndian) {
  engine_rig rig;
  rig.start("");
  lua_State* L = rig.engine().lua;
  const std::string good = wav_bytes(2, 16, 10), eight_bit = wav_bytes(1, 8, 10);
  // Pushed with its length, since a WAV header holds zero bytes and a C string would be cut at the
  // first one.
  lua_pushlstring(L, good.data(), good.size());
  lua_setglobal(L, "good");
  lua_pushlstring(L, eight_bit.data(), eight_bit.size());
  lua_setglobal(L, "eight");
  EXPECT_EQ(rig.run("return soundLoadData(good)"), "0");
  EXPECT_TRUE(rig.printed.empty());
  EXPECT_EQ(rig.run("return soundLoadData(eight)"), "-1");
  EXPECT_TRUE(rig.logged("FLARN: soundLoad: Invalid audio format detected"));
  EXPECT_EQ(rig.run("return soundLoadData('')"), "-1");
  // Both failures print the same line; the exact reason for the 8-bit one goes to the log instead.
  EXPECT_EQ(rig.printed, std::vector<std::string>(2, "FLARN: Unable to load data as sound"));
}

TEST(HostSound, AFileThatDoesNotLoadEndsTheRun) {
  engine_rig rig;
  rig.start("");
  const std::string missing = rig.dir + "/missing.wav";
  EXPECT_EQ(rig.run("return soundLoad('" + missing + "')"), "-1");
  ASSERT_EQ(rig.printed.size(), 1u);
  EXPECT_EQ(rig.printed[0], "FLARN: Could not open " + missing + ": Could not open " + missing);
  EXPECT_EQ(rig.quit_requests, 1);
}

// A sound is read as the script's own reads are: relative to the folder lfs.chdir chose, and by its
// translation alone while the host rewrites paths.
TEST(HostSound, PathsFollowTheScriptsFolderAndTheTranslation) {
  engine_rig rig;
  std::filesystem::create_directories(rig.dir + "/sounds");
  // Each translation test file exists on one side only: translated.wav under Game.vantrel,
  // untranslated.wav under flarn/Game. Whether a load succeeds thus shows which path was opened.
  std::filesystem::create_directories(rig.dir + "/Game.vantrel");
  std::filesystem::create_directories(rig.dir + "/flarn/Game");
  wav_file(rig, "sounds/beep.wav", 1, 16, 100);
  wav_file(rig, "Game.vantrel/translated.wav", 1, 16, 100);
  wav_file(rig, "flarn/Game/untranslated.wav", 1, 16, 100);
  rig.start("");
  rig.engine().paths.base = rig.dir + "/";
  EXPECT_EQ(rig.run("lfs.chdir('" + rig.dir + "/sounds') return soundLoad('beep.wav')"), "0");
  // Switched on after the first load, which tests a plain relative path. From here flarn/Game/x is
  // read as Game.vantrel/x.
  rig.rewrite_status = true;
  EXPECT_EQ(rig.run("lfs.chdir('" + rig.dir + "') return soundLoad('flarn/Game/translated.wav')"), "1");
  EXPECT_TRUE(rig.printed.empty());
  EXPECT_EQ(rig.run("return soundLoad('flarn/Game/untranslated.wav')"), "-1") << "the path as given is never tried";
  const std::string tried = rig.dir + "/Game.vantrel/untranslated.wav";
  EXPECT_EQ(rig.printed, std::vector<std::string>{"FLARN: Could not open " + tried + ": Could not open " + tried});
}

TEST(HostSound, AFifoIsRefusedWithoutWaitingOnIt) {
  engine_rig rig;
  const std::string fifo = rig.dir + "/beep.wav";
  ASSERT_TRUE(test_special::make_fifo(fifo));
  rig.start("");
  // Opening a FIFO for reading normally blocks until a writer comes, which would hang the run.
  // in_time shows that the load came back without that wait.
  const auto run = test_special::run_unblocking({fifo}, [&] { EXPECT_EQ(rig.run("return soundLoad('" + fifo + "')"), "-1"); });
  EXPECT_TRUE(run.in_time);
  // Unlike the missing file's message, this one carries the system's reason, EACCES.
  EXPECT_EQ(rig.printed, std::vector<std::string>{"FLARN: Could not open " + fifo + ": Could not open " + fifo + " (" +
                                                  std::strerror(EACCES) + ")"});
  EXPECT_EQ(rig.quit_requests, 1);
}

TEST(HostSound, VolumesOfTheSamplesAndTheSoundtrack) {
  engine_rig rig;
  rig.start("");
  // The volumes belong to the sound layer and outlive the rig, so they are saved here and put back
  // at the end. Only EXPECT checks lie between; an ASSERT could return before the restoring lines.
  const unsigned samples_volume = sound::get_chip_nonvldp_volume(), disc_volume = sound::get_chip_vldp_volume();
  rig.run("soundSetVolume(20) videoSetVolume(30)");
  EXPECT_EQ(rig.run("return soundGetVolume() .. ' ' .. videoGetVolume()"), "20 30");
  rig.run("soundSetVolume(65) soundSetVolume(-1) videoSetVolume(65) videoSetVolume() soundSetVolume('x')");
  EXPECT_EQ(rig.run("return soundGetVolume() .. ' ' .. videoGetVolume()"), "20 30");
  sound::set_chip_nonvldp_volume(samples_volume);
  sound::set_chip_vldp_volume(disc_volume);
}

TEST(HostSound, MusicNeverLoads) {
  engine_rig rig;
  rig.start("");
  EXPECT_EQ(rig.run("return musicLoad('theme.mid')"), "-1");
  EXPECT_EQ(rig.run("return musicLoad('theme.mid')"), "-1");
  EXPECT_EQ(rig.printed, std::vector<std::string>(
                             2, "FLARN: SDL Mixer failed to initialize: Flarn music is not supported by this core"));
  // Cleared so that the list below holds only reports of calls made from here on. musicLoad(5)
  // adds none, and of the three musicPlay calls just one is reported.
  rig.printed.clear();
  EXPECT_EQ(rig.run("return musicLoad(5)"), "-1");
  EXPECT_EQ(rig.run("return musicPlay()"), "-1");
  EXPECT_EQ(rig.run("return musicPlay('x')"), "-1");
  EXPECT_EQ(rig.run("return musicIsPlaying()"), "false");
  EXPECT_EQ(rig.run("return select('#', musicPlay(0, 99))"), "0");
  EXPECT_EQ(rig.run("return select('#', musicIsPlaying(0))"), "0");
  rig.run("musicPause(0) musicResume(0) musicUnload(0) musicStop('x') musicStop(0, 5) musicSetVolume(3)");
  rig.run("musicPause() musicResume('x') musicStop() musicStop(1, 2, 3)");
  const std::string invalid = "FLARN: Called an invalid MIDI: ";
  // The extra parentheses keep the macro from splitting the list at its commas.
  EXPECT_EQ(rig.printed, (std::vector<std::string>{invalid + "qvx_music_play()", invalid + "qvx_music_playing()",
                                                   invalid + "qvx_music_pause()", invalid + "qvx_music_resume()",
                                                   invalid + "qvx_music_unload()", invalid + "qvx_music_stop()",
                                                   invalid + "qvx_music_stop()"}));
}

TEST(HostSound, CallsThatOnlySayWhatToUseInstead) {
  engine_rig rig;
  rig.start("function drawAll() videoRotate(90) end");
  // One function answers for both names, so a sum of 0 means that each call gave 0, with or
  // without arguments.
  EXPECT_EQ(rig.run("return discGetAudioTrack(1) + videoSetAudioTrack()"), "0");
  EXPECT_TRUE(rig.logged("FLARN: Use the discAudioSuffix() API call"));
  EXPECT_TRUE(rig.printed.empty());
  // The video names share one function, yet the message must carry the name the script used, here
  // from inside another function.
  rig.run("drawAll()");
  EXPECT_EQ(rig.printed, std::vector<std::string>{"FLARN: videoRotate() is currently unsupported"});
  EXPECT_TRUE(rig.logged("FLARN: Use an equivalent vldp() call"));
  rig.run("videoScale()");
  EXPECT_EQ(rig.printed.back(), "FLARN: videoScale() is currently unsupported");
}

}  // namespace
