// The reset sequence: a recognisable value set in each module is gone once the sequence has run,
// and what is deliberately process-wide survives it.
#include "startup/module_reset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "frontend/arg_vector.h"
#include "frontend/content_load.h"
#include "frontend/message.h"
#include "frontend/run_state.h"
#include "frontend/unload_reset.h"
#include "ldp/framemod.h"
#include "ldp/soundtrack.h"
#include "ldp/vldp_host_callbacks.h"
#include "ldp/vldp_index.h"
#include "cpu/z80/z80.h"
#include "machine/controls.h"
#include "machine/cpu.h"
#include "machine/game.h"
#include "machine/input.h"
#include "players/ldv1000.h"
#include "sound/dac.h"
#include "sound/gi_psg.h"
#include "sound/pc_beeper.h"
#include "sound/sound.h"
#include "sound/speech/ssi263.h"
#include "sound/speech/tqsynth.h"
#include "sound/tms9919.h"
#include "sound/tone_generator.h"
#include "startup/cmdline.h"
#include "ground/home_paths.h"
#include "startup/media_loaders.h"
#include "startup/options_state.h"
#include "support/paths.h"
#include "scoreboard/drawn_scoreboards.h"
#include "scoreboard/game_lamps.h"
#include "video/layer_controls.h"
#include "scoreboard/led_drawing.h"
#include "video/palette.h"
#include "video/pictures.h"
#include "scoreboard/scoreboard.h"
#include "video/video_flags.h"
#include "video/video_settings.h"

namespace {

// One row of a reset test: set dirties a module and left_set looks for the trace. A probe may act
// on the module to find out, so its answer holds for the moment of the call.
struct module_case {
  const char* module;
  std::function<void()> set;       // leaves a value no load starts with
  std::function<bool()> left_set;  // whether that value is still there
};

// Answers the speech chip's callbacks by doing nothing, so a phoneme can be written with no front
// end behind it.
struct quiet_speech_host : ssi263::speech_host {
  void show_speech_subtitle() override {}
  void pause_emulation() override {}
  void resume_emulation() override {}
  void wait_ms(Uint32) override {}
  void poll_input() override {}
};
// At namespace scope because initialize is handed its address, which has to outlast the row that
// passes it.
quiet_speech_host speech_host;

// Whether a chip callback renders anything but silence into one frame.
bool renders_sound(void (*stream)(Uint8*, int, int)) {
  // The frame starts as zeros, so a callback that writes nothing counts as silent. Only the first
  // two of the four bytes decide the answer.
  Uint8 frame[4] = {};
  stream(frame, 4, 0);
  return frame[1] != 0 || frame[0] != 0;
}

// Whether finished speech comes out at 44100 Hz stereo rather than as the renderer made it.
bool speech_converted() {
  // One sample is 2 bytes. Converted to 44100 Hz stereo it takes more room, while an unconverted
  // chunk keeps the length 2, so any other length means the output format is still set.
  const Sint16 one_sample = 1000;
  sound::sample_s out;
  if (!tqsynth::audio_get_chunk(1, &one_sample, &out)) return false;
  SDL_free(out.data);
  return out.length != sizeof one_sample;
}

// The callback receives nothing but a number, so its count has to live outside it.
int yields = 0;
void counting_yield(uint32_t) { ++yields; }

// Loads a one-byte file and sees whether the loader called counting_yield on the way. The count
// goes back to zero first, so calls from an earlier load are not taken for this one.
bool yield_installed() {
  const std::string path = (std::filesystem::temp_directory_path() / "lorvek_module_reset.bin").string();
  // The stream is a temporary: it closes at the end of this statement, so the byte is on file
  // before the load below opens it.
  std::ofstream(path, std::ios::binary) << "x";
  yields = 0;
  size_t size = 0;
  SDL_free(load_whole_file(path.c_str(), &size));
  std::filesystem::remove(path);
  return yields > 0;
}

// Whether a new null scoreboard still has one of the run's nine repaints to give.
bool null_repaint_left() {
  // Asking uses a repaint up, and the count outlives the board. The table's set step relies on
  // both: it makes board after board until one is refused, and its probe then reads a refusal as
  // the value still being there.
  NullScoreboard* board = NullScoreboard::Create();
  const bool left = board->IsRepaintNeeded();
  board->DeleteInstance();
  return left;
}

// A CPU that lives for the process, handed to the scheduler: only the resets can forget it.
void schedule_a_kept_cpu() {
  // Static because the scheduler keeps being asked for this CPU after the function has returned; a
  // local object would be gone by then.
  static z80_cpu cpu;
  cpu_record r{};
  r.type = cpu::type::Z80;
  r.hz = 1000000;
  add_cpu(&r, &cpu);
}

// Where a row joins two values with ||, a reset that clears just one of them still fails. The tone
// generator and beeper probes call initialize again and take -1 to mean it was already done, so
// after a reset the probe itself initializes the module once more.
const module_case engine_modules[] = {
    {"cpu scheduler", schedule_a_kept_cpu, [] { return cpu_find(0) != nullptr; }},
    {"framemod", [] { set_framemod(FRAMEMOD_PAL_DL); set_frame_offset(7); },
     [] { return get_framemod() != FRAMEMOD_NONE || get_frame_offset() != 0; }},
    {"sound options", [] { sound::set_enabled(false); sound::set_start_silent(true); },
     [] { return !sound::is_enabled() || sound::get_start_silent(); }},
    {"sound volumes", [] { sound::set_chip_vldp_volume(5); sound::set_chip_nonvldp_volume(6); },
     [] { return sound::get_chip_vldp_volume() == 5 || sound::get_chip_nonvldp_volume() == 6; }},
    {"vldp host callbacks", [] { screenshot_requested = true; yuv_alloc_pending = true; },
     [] { return screenshot_requested.load() || yuv_alloc_pending.load(); }},
    {"vldp index cache folder", [] { vldp_index::set_cache_dir("/tmp/lorvek-cache"); },
     [] { return !vldp_index::cache_dir().empty(); }},
    {"machine input", [] { input_set_idleexit(1000); }, [] { return input_get_idleexit() != 0; }},
    {"controls", [] { input_set_controller_padding(true); }, [] { return input_get_controller_padding() != 0; }},
    {"palette", [] { palette::initialize(4); palette::set_color(1, SDL_Color{1, 2, 3, 255}); },
     [] { return !palette::colors().empty(); }},
    {"video flags", [] { video::flip_video_flag(~uint64_t(0)); },
     [] { return video::video_flags() != video::video_flags_initial; }},
    {"video settings", [] { video::set_original_overlay(true); }, [] { return video::get_original_overlay(); }},
    {"pictures",
     [] {
       // The folder comes first, since load_bmps takes no path and has to find the pictures
       // through it.
       home_paths::set_data_dir(test_paths::binary_dir() + "/generated/assets");
       video::load_bmps();
     },
     [] { return video::led_image(0) != nullptr; }},
    {"led drawing", [] { video::draw_annunciators(2); }, [] { return video::annunciator_updates() != 0; }},
    {"null scoreboards", [] { while (null_repaint_left()) {} }, [] { return !null_repaint_left(); }},
    {"scoreboard settings", [] { set_scoreboard_type(3); set_usb_baud(9600); },
     [] { return get_scoreboard_type() != 0 || get_usb_baud() != 300; }},
    {"game lamps", [] { set_leds_enabled(true); set_usb_leds(true); set_annunbezel_leds(true); },
     [] { return get_leds_enabled() || usb_leds_enabled() || get_annunbezel_leds(); }},
    {"layer controls", [] { video::handle_keypad(SDLK_KP_0, 0, false); },
     [] { return video::get_keypad_state().layer != 0; }},
    {"option values", [] { options_state().gamepad_order[0] = 3; }, [] { return options_state().gamepad_order[0] != 0; }},
    {"home paths", [] { home_paths::set_home_dir("/tmp/lorvek-home"); },
     [] { return home_paths::home_dir() == "/tmp/lorvek-home"; }},
    {"media loaders", [] { media_loaders_set_yield(counting_yield); }, yield_installed},
    // A reject leaves the LD-V1000's status at 0x7C; the player's state at load is 0xFC.
    {"player interpreters", [] { ldv1000::write(0xF9); }, [] { return ldv1000::read() != 0xFC; }},
    {"gi psg", [] { gisound::initialize(1789773); }, [] { return gisound::instance(0) != nullptr; }},
    {"tms9919", [] { tms9919_chip_init(3579545); for (Uint8 b : {0x8E, 0x0F, 0x90}) tms9919_chip_write(b, 0); },
     [] { return renders_sound(tms9919_chip_stream); }},
    {"tone generator", [] { tonegen::initialize(0); }, [] { return tonegen::initialize(0) == -1; }},
    {"pc beeper", [] { beeper::initialize(0); }, [] { return beeper::initialize(0) == -1; }},
    {"dac", [] { dac::initialize(1000000); dac::write(0, 200, 0); }, [] { return renders_sound(dac::stream); }},
    {"speech chip", [] { ssi263::initialize(&speech_host, false); ssi263::write_phoneme(0x29, nullptr); },
     [] { return ssi263::phones()[0] != 0; }},
    {"speech synthesizer", [] { tqsynth::initialize(44100, SDL_AUDIO_S16LE, 2, 1100); }, speech_converted},
};

// These values are set while content loads, before the engine reset runs, so they must outlast
// that reset and go only at unload.
const module_case front_end_modules[] = {
    {"message", [] { lr_set_message("left over"); }, [] { return !lr_kept_message().empty(); }},
    {"argument vector", [] { lr_args().push_back("-nosound"); lr_argv_build(); },
     [] { return !lr_args().empty(); }},
    {"run state", [] { lr_run.frame_count = 99; lr_run.last_w = 720; },
     [] { return lr_run.frame_count != 0 || lr_run.last_w != 0; }},
};

class ModuleReset : public ::testing::TestWithParam<module_case> {
 protected:
  // Runs even when an ASSERT ends the test early, so neither a set value nor a module started by a
  // probe reaches the next test.
  void TearDown() override { lr_reset_after_unload(); }
};

TEST_P(ModuleReset, TheEngineResetForgetsTheValue) {
  // Starts from a clean state, so that what an earlier test left cannot stand in for the value set
  // here.
  lr_reset_after_unload();
  GetParam().set();
  // Proves that the value took and that the probe can see it. Without this, a set step that did
  // nothing would pass the expectation below.
  ASSERT_TRUE(GetParam().left_set()) << GetParam().module;
  module_reset::reset_engine_modules();
  EXPECT_FALSE(GetParam().left_set()) << GetParam().module;
}

// The rows are named by index in the test list, which is why the failure messages carry the
// module's name.
INSTANTIATE_TEST_SUITE_P(EngineModules, ModuleReset, ::testing::ValuesIn(engine_modules));

// A suite of its own, because an instantiation runs all the TEST_P bodies of its suite: under
// ModuleReset these rows would also be expected to vanish at the engine reset.
class FrontEndReset : public ModuleReset {};

TEST_P(FrontEndReset, OnlyTheResetAfterUnloadForgetsTheValue) {
  lr_reset_after_unload();
  GetParam().set();
  module_reset::reset_engine_modules();
  ASSERT_TRUE(GetParam().left_set()) << GetParam().module << ": content loading set it for this load";
  lr_reset_after_unload();
  EXPECT_FALSE(GetParam().left_set()) << GetParam().module;
}

INSTANTIATE_TEST_SUITE_P(FrontEndModules, FrontEndReset, ::testing::ValuesIn(front_end_modules));

TEST(ModuleResetKeeps, TheSoundtrackThinkMode) {
  soundtrack_set_think_mode(true);
  lr_reset_after_unload();
  EXPECT_TRUE(soundtrack_get_think_mode());
  // The reset leaves this mode alone, so the test has to turn it off itself for those that follow.
  soundtrack_set_think_mode(false);
}

}  // namespace
