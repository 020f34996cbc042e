// What the built core tells a front end before and while it loads content.
#include <gtest/gtest.h>

#include "support/core_session.h"

namespace {

// Checked without loading anything, since a front end asks for this before it has content. With
// need_fullpath the core gets a path instead of the file's bytes, and block_extract keeps the
// front end from unpacking a zip itself.
TEST(CoreInterface, SystemInfoIsExact) {
  SKIP_WITHOUT_CORE_INTERFACE();
  test_core::session s("core_system_info");
  ASSERT_TRUE(s.open) << s.fe.error();
  retro_system_info info = s.fe.system_info();
  EXPECT_STREQ(info.library_name, "Lorvek (VantrelHW)");
  EXPECT_STREQ(info.library_version, "0.2.0 (Vantrel Flarn 3.0.2-libretro)");
  EXPECT_STREQ(info.valid_extensions, "zip|txt|bat");
  EXPECT_TRUE(info.need_fullpath);
  EXPECT_TRUE(info.block_extract);
}

// No game is loaded here, so these are the values the core gives before it has a picture to
// measure. The comparisons are exact: the rate is 60000/1001 as a double, and the aspect ratio
// must be the float quotient 4.0f / 3.0f.
TEST(CoreInterface, AvInfoBeforeAnyPictureIsExact) {
  SKIP_WITHOUT_CORE_INTERFACE();
  test_core::session s("core_av_info");
  ASSERT_TRUE(s.open) << s.fe.error();
  retro_system_av_info av = s.fe.av_info();
  EXPECT_EQ(av.geometry.base_width, 640u);
  EXPECT_EQ(av.geometry.base_height, 480u);
  EXPECT_EQ(av.geometry.max_width, 1920u);
  EXPECT_EQ(av.geometry.max_height, 1080u);
  EXPECT_EQ(av.geometry.aspect_ratio, 4.0f / 3.0f);
  EXPECT_EQ(av.timing.fps, 59.94005994005994);
  EXPECT_EQ(av.timing.sample_rate, 44100.0);
}

struct option_row {
  const char* key;
  const char* label;
  const char* category;
  const char* default_value;
};

// Rows are matched to the declared options by index, so their order here is part of the check.
const option_row option_table[] = {
    {"lorvek_cpu_fallback", "CPU Fallback", "video", "disabled"},
    {"lorvek_blank_searches", "Blank Video During Searches", "video", "enabled"},
    {"lorvek_fastboot", "Fast Boot", "system", "enabled"},
    {"lorvek_prefer_samples", "Prefer Sound Samples", "system", "enabled"},
    {"lorvek_service_buttons", "Service and Test on L3/R3", "input", "disabled"},
};

// The parameter is the core options version the front end reports, 0 to 2; it also indexes
// expected_command, so a new version needs an entry there.
class CoreOptions : public ::testing::TestWithParam<unsigned> {};

TEST_P(CoreOptions, FiveOptionsInTheRichestFormTheFrontEndUnderstands) {
  SKIP_WITHOUT_CORE_INTERFACE();
  const unsigned version = GetParam();
  test_core::session s("core_options", version);
  ASSERT_TRUE(s.open) << s.fe.error();
  const unsigned expected_command[] = {RETRO_ENVIRONMENT_SET_VARIABLES, RETRO_ENVIRONMENT_SET_CORE_OPTIONS,
                                       RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2};
  EXPECT_EQ(s.fe.options_command(), expected_command[version]);
  const auto& options = s.fe.declared_options();
  // Must stop the test on a mismatch, because the loop indexes option_table by the declared
  // options' count.
  ASSERT_EQ(options.size(), std::size(option_table));
  for (size_t i = 0; i < options.size(); ++i) {
    const option_row& want = option_table[i];
    EXPECT_EQ(options[i].key, want.key);
    EXPECT_EQ(options[i].label, want.label);
    EXPECT_EQ(options[i].default_value, want.default_value);
    // Only the version 2 form carries categories; for 0 and 1 the field must come back empty.
    EXPECT_EQ(options[i].category, version == 2 ? want.category : "");
    std::vector<std::string> values = {"enabled", "disabled"};
    // The version 0 form has no field for a default: the first value listed is the default. So
    // lorvek_cpu_fallback must list "disabled" first there, while lorvek_fastboot keeps "enabled"
    // first in every version.
    if (version == 0 && std::string(want.default_value) == "disabled") values = {"disabled", "enabled"};
    EXPECT_EQ(options[i].values, values) << want.key;
    // Version 0 has no place for a description, so info is empty exactly there and must be filled
    // in for 1 and 2.
    EXPECT_EQ(options[i].info.empty(), version == 0) << want.key;
  }
  if (version == 2) {
    ASSERT_EQ(s.fe.declared_categories().size(), 3u);
    EXPECT_EQ(s.fe.declared_categories()[0].key, "video");
    EXPECT_EQ(s.fe.declared_categories()[1].label, "System");
    EXPECT_EQ(s.fe.declared_categories()[2].info, "Controller mapping.");
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, CoreOptions, ::testing::Values(0u, 1u, 2u));

TEST(CoreInterface, ControllersAndContentRequirement) {
  SKIP_WITHOUT_CORE_INTERFACE();
  test_core::session s("core_controllers");
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_GE(s.fe.controller_info().size(), 1u);
  const auto& port0 = s.fe.controller_info()[0];
  ASSERT_EQ(port0.size(), 3u);
  EXPECT_EQ(port0[0].description, "RetroPad");
  EXPECT_EQ(port0[0].id, unsigned(RETRO_DEVICE_JOYPAD));
  EXPECT_EQ(port0[1].description, "Lightgun");
  EXPECT_EQ(port0[1].id, unsigned(RETRO_DEVICE_LIGHTGUN));
  EXPECT_EQ(port0[2].description, "Mouse");
  EXPECT_EQ(port0[2].id, unsigned(RETRO_DEVICE_MOUSE));
  // An optional is compared, so a core that never announced its answer fails as well as one that
  // said true.
  EXPECT_EQ(s.fe.support_no_game(), std::optional<bool>(false));
}

TEST(CoreInterface, InputDescriptorsFollowTheServiceButtonsOption) {
  SKIP_WITHOUT_CORE_INTERFACE();
  for (const char* value : {"disabled", "enabled"}) {
    // Each value gets a new session, with the option set before the load whose descriptors are
    // read.
    test_core::session s("core_descriptors");
    s.fe.set_option("lorvek_service_buttons", value);
    ASSERT_TRUE(s.open) << s.fe.error();
    ASSERT_TRUE(s.fe.load_game(test_core::content_without_framefile(s.scratch)));
    const auto& d = s.fe.input_descriptors();
    const bool service = std::string(value) == "enabled";
    // The option adds its two rows at the end, as 14 and 15, so the indexes checked below hold for
    // both values. The assertion also guards those accesses.
    ASSERT_EQ(d.size(), service ? 16u : 14u) << value;
    EXPECT_EQ(d[0].id, unsigned(RETRO_DEVICE_ID_JOYPAD_UP));
    EXPECT_EQ(d[0].description, "Up");
    EXPECT_EQ(d[4].id, unsigned(RETRO_DEVICE_ID_JOYPAD_B));
    EXPECT_EQ(d[4].description, "Button 1 (Action/Sword)");
    EXPECT_EQ(d[13].id, unsigned(RETRO_DEVICE_ID_JOYPAD_R2));
    EXPECT_EQ(d[13].description, "Start 2");
    if (service) {
      EXPECT_EQ(d[14].description, "Service");
      EXPECT_EQ(d[15].description, "Test");
    }
    // Both start buttons belong to port 0's pad: "Start 2" is its R2, not a button on a second
    // controller.
    for (const auto& row : d) {
      EXPECT_EQ(row.port, 0u);
      EXPECT_EQ(row.device, unsigned(RETRO_DEVICE_JOYPAD));
    }
  }
}

// The descriptors test loads the same kind of content successfully, so the refused format is what
// makes this load fail.
TEST(CoreInterface, RefusedPixelFormatFailsTheLoad) {
  SKIP_WITHOUT_CORE_INTERFACE();
  test_core::session s("core_pixel_format");
  s.fe.set_accept_xrgb8888(false);
  ASSERT_TRUE(s.open) << s.fe.error();
  EXPECT_FALSE(s.fe.load_game(test_core::content_without_framefile(s.scratch)));
  bool logged = false;
  for (const auto& l : s.fe.logs())
    logged = logged || (l.level == RETRO_LOG_ERROR && l.text.find("XRGB8888 is not supported") != std::string::npos);
  EXPECT_TRUE(logged);
}

}  // namespace
