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
#include "machine/controls.h"
#include "machine/input.h"
#include "sound/sound.h"
#include "startup/cmdline.h"
#include "startup/ground/home_paths.h"
#include "startup/media_loaders.h"
#include "startup/options_state.h"
#include "video/palette.h"
#include "video/video_flags.h"
#include "video/video_settings.h"
#include "cpu/z80/z80.h"

namespace {

struct module_case {
  const char* module;
  std::function<void()> set;       // leaves a value no load starts with
  std::function<bool()> left_set;  // whether that value is still there
};

int yields = 0;
void counting_yield(uint32_t) { ++yields; }

bool yield_installed() {
  const std::string path = (std::filesystem::temp_directory_path() / "lorvek_module_reset.bin").string();
  std::ofstream(path, std::ios::binary) << "x";
  yields = 0;
  size_t size = 0;
  SDL_free(load_whole_file(path.c_str(), &size));
  std::filesystem::remove(path);
  return yields > 0;
}

const module_case engine_modules[] = {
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
    {"z80", [] { z80_set_pc(0x1234); }, [] { return z80_get_pc() == 0x1234; }},
    {"machine input", [] { input_set_idleexit(1000); }, [] { return input_get_idleexit() != 0; }},
    {"controls", [] { input_set_controller_padding(true); }, [] { return input_get_controller_padding() != 0; }},
    {"palette", [] { palette::initialize(4); palette::set_color(1, SDL_Color{1, 2, 3, 255}); },
     [] { return !palette::colors().empty(); }},
    {"video flags", [] { video::flip_video_flag(~uint64_t(0)); },
     [] { return video::video_flags() != video::video_flags_initial; }},
    {"video settings", [] { video::set_original_overlay(true); }, [] { return video::get_original_overlay(); }},
    {"option values", [] { options_state().thayers_no_speech = true; }, [] { return options_state().thayers_no_speech; }},
    {"home paths", [] { home_paths::set_home_dir("/tmp/lorvek-home"); },
     [] { return home_paths::home_dir() == "/tmp/lorvek-home"; }},
    {"media loaders", [] { media_loaders_set_yield(counting_yield); }, yield_installed},
};

const module_case front_end_modules[] = {
    {"message", [] { lr_set_message("left over"); }, [] { return !lr_kept_message().empty(); }},
    {"argument vector", [] { lr_args().push_back("-nosound"); lr_argv_build(); },
     [] { return !lr_args().empty(); }},
    {"run state", [] { lr_run.frame_count = 99; lr_run.last_w = 720; },
     [] { return lr_run.frame_count != 0 || lr_run.last_w != 0; }},
};

class ModuleReset : public ::testing::TestWithParam<module_case> {
 protected:
  void TearDown() override { lr_reset_after_unload(); }
};

TEST_P(ModuleReset, TheEngineResetForgetsTheValue) {
  lr_reset_after_unload();
  GetParam().set();
  ASSERT_TRUE(GetParam().left_set()) << GetParam().module;
  module_reset::reset_engine_modules();
  EXPECT_FALSE(GetParam().left_set()) << GetParam().module;
}

INSTANTIATE_TEST_SUITE_P(EngineModules, ModuleReset, ::testing::ValuesIn(engine_modules));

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
  soundtrack_set_think_mode(false);
}

}  // namespace
