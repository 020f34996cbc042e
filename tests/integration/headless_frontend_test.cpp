// The headless front end itself, driven against a small stand-in core.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "headless/contact_sheet.h"
#include "headless/headless_frontend.h"
#include "headless/png_file.h"
#include "headless/wav_file.h"
#include "support/paths.h"

namespace {

using headless::frontend;

// The stream is a temporary that is destroyed at the end of its statement, so the file is flushed
// and closed before the path goes back to a caller that hands it to load_game.
std::string probe_content(const std::string& scratch) {
  std::string path = scratch + "/probe.txt";
  std::ofstream(path) << "probe\n";
  return path;
}

TEST(HeadlessFrontend, RecordsPicturesAudioLogsMessagesAndGeometry) {
  std::string scratch = test_paths::scratch_dir("headless_records");
  frontend fe;
  fe.set_system_directory(scratch);
  ASSERT_TRUE(fe.open_core(LORVEK_PROBE_CORE_PATH)) << fe.error();
  ASSERT_TRUE(fe.load_game(probe_content(scratch)));
  EXPECT_EQ(fe.pixel_format(), RETRO_PIXEL_FORMAT_XRGB8888);
  EXPECT_EQ(fe.run_frames(4), 4u);

  ASSERT_EQ(fe.pictures().size(), 4u);
  EXPECT_EQ(fe.pictures()[0].frame, 1u);
  EXPECT_EQ(fe.pictures()[0].width, 64u);
  // A row of 64 pixels at 4 bytes is 256 bytes, so this pitch leaves 32 bytes after each row. The
  // hash check below uses a pitch of 256 and must still match, which holds only if the bytes past
  // the width stay out of the hash.
  EXPECT_EQ(fe.pictures()[0].pitch, 288u);
  // Index 2 is frame 3. A repeated picture still gets its own record, which keeps the count equal
  // to the frames run, but its hash stays 0.
  EXPECT_TRUE(fe.pictures()[2].duplicate);
  EXPECT_EQ(fe.pictures()[2].hash, 0u);
  EXPECT_EQ(fe.pictures()[0].hash, fe.pictures()[1].hash);
  std::vector<uint32_t> red(64 * 48, 0xFF0000);
  red[0] = 0;  // the first pixel carries the (empty) pad state
  EXPECT_EQ(fe.pictures()[0].hash, headless::picture_hash(red.data(), 64, 48, 64 * 4, 4));
  EXPECT_EQ(fe.last_picture().pixels[1], 0xFF0000u);

  ASSERT_EQ(fe.audio_batches().size(), 4u);
  EXPECT_EQ(fe.audio_batches()[1].frames, 735u);
  EXPECT_FALSE(fe.audio_batches()[1].silent);
  ASSERT_EQ(fe.audio_samples().size(), 4u * 735 * 2);
  // With two values to a frame, index 735 * 2 * 3 = 4410 is the first value of the fourth batch,
  // so this also shows that the batches are stored end to end in order.
  EXPECT_EQ(fe.audio_samples()[735 * 2 * 3], 4);

  ASSERT_EQ(fe.messages().size(), 1u);
  // Frame 0 means before the first run frame: the message came while the core was opened or the
  // game loaded, and run frames count from 1.
  EXPECT_EQ(fe.messages()[0].frame, 0u);
  EXPECT_EQ(fe.messages()[0].text, "probe loaded");
  EXPECT_EQ(fe.messages()[0].duration, 60u);
  ASSERT_EQ(fe.geometry_changes().size(), 1u);
  EXPECT_EQ(fe.geometry_changes()[0].frame, 2u);
  EXPECT_FLOAT_EQ(fe.geometry_changes()[0].geometry.aspect_ratio, 16.0f / 9.0f);

  // One line from loading and one for each of the four frames; more are allowed.
  ASSERT_GE(fe.logs().size(), 5u);
  EXPECT_EQ(fe.logs()[0].level, RETRO_LOG_INFO);
  EXPECT_EQ(fe.logs()[0].text, "[probe] loaded " + scratch + "/probe.txt, system folder " + scratch + "\n");
  EXPECT_EQ(fe.logs()[1].level, RETRO_LOG_DEBUG);
  EXPECT_EQ(fe.logs()[1].frame, 1u);
  EXPECT_TRUE(fe.unknown_commands().empty());
  EXPECT_TRUE(fe.shutdown_requests().empty());
}

TEST(HeadlessFrontend, AnnouncesTheChosenOptionsVersionAndAnswersVariables) {
  struct row {
    unsigned version;
    unsigned command;
    std::string category;
  };
  // The same options must come out alike from each of the three ways of declaring them; only the
  // category depends on the version, since just version 2 carries one.
  for (const row& r : {row{2, RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2, "look"}, row{1, RETRO_ENVIRONMENT_SET_CORE_OPTIONS, ""},
                       row{0, RETRO_ENVIRONMENT_SET_VARIABLES, ""}}) {
    std::string scratch = test_paths::scratch_dir("headless_options");
    frontend fe;
    fe.set_options_version(r.version);
    fe.set_option("probe_colour", "blue");
    ASSERT_TRUE(fe.open_core(LORVEK_PROBE_CORE_PATH)) << fe.error();
    EXPECT_EQ(fe.options_command(), r.command) << "version " << r.version;
    ASSERT_EQ(fe.declared_options().size(), 2u);
    EXPECT_EQ(fe.declared_options()[0].key, "probe_colour");
    EXPECT_EQ(fe.declared_options()[0].label, "Colour");
    EXPECT_EQ(fe.declared_options()[0].default_value, "red");
    // The parentheses keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(fe.declared_options()[0].values, (std::vector<std::string>{"red", "blue"}));
    EXPECT_EQ(fe.declared_options()[0].category, r.category);
    EXPECT_EQ(fe.declared_categories().size(), r.version == 2 ? 1u : 0u);
    ASSERT_TRUE(fe.load_game(probe_content(scratch)));
    fe.run_frames(1);
    // Without a chosen option the first test sees red here, so blue shows that the value set
    // before open_core reached the core.
    EXPECT_EQ(fe.last_picture().pixels[1], 0x0000FFu) << "version " << r.version;
  }
}

TEST(HeadlessFrontend, DeclarationsAndRefusals) {
  std::string scratch = test_paths::scratch_dir("headless_refusals");
  frontend fe;
  fe.set_accept_xrgb8888(false);
  ASSERT_TRUE(fe.open_core(LORVEK_PROBE_CORE_PATH)) << fe.error();
  ASSERT_EQ(fe.controller_info().size(), 1u);
  ASSERT_EQ(fe.controller_info()[0].size(), 2u);
  EXPECT_EQ(fe.controller_info()[0][1].description, "Mouse");
  EXPECT_EQ(fe.controller_info()[0][1].id, unsigned(RETRO_DEVICE_MOUSE));
  // An empty optional would not equal this, so the core must have declared the value rather than
  // left it unset.
  EXPECT_EQ(fe.support_no_game(), std::optional<bool>(false));
  // The refused pixel format does not stop open_core; it shows up only here, and afterwards
  // run_frames runs nothing and returns 0.
  EXPECT_FALSE(fe.load_game(probe_content(scratch)));
  EXPECT_EQ(fe.run_frames(3), 0u);
}

TEST(HeadlessFrontend, FeedsScriptedInput) {
  std::string scratch = test_paths::scratch_dir("headless_input");
  headless::input_script script;
  std::string error;
  // Each line starts with the frame it takes effect on. Lines may stand out of frame order, as the
  // one for frame 2 after the one for frame 4 does, and the comment line is skipped.
  ASSERT_TRUE(script.parse("# press B on frame 2, release on 4\n"
                           "2 pad b 1\n4 pad b 0\n2 pad start 1\n"
                           "3 mouse move 7 -2\n"
                           "3 gun pos 1200 -300\n3 gun trigger 1\n"
                           "4 device mouse\n",
                           error))
      << error;
  frontend fe;
  fe.set_input_script(std::move(script));
  ASSERT_TRUE(fe.open_core(LORVEK_PROBE_CORE_PATH)) << fe.error();
  ASSERT_TRUE(fe.load_game(probe_content(scratch)));
  fe.run_frames(5);
  std::vector<std::string> lines;
  for (const auto& l : fe.logs())
    if (l.level == RETRO_LOG_DEBUG) lines.push_back(l.text);
  // B is bit 0 and Start bit 3, so the pad reads 9 on frames 2 and 3, and 8 once B is released on
  // frame 4.
  const unsigned b = 1u << RETRO_DEVICE_ID_JOYPAD_B, start = 1u << RETRO_DEVICE_ID_JOYPAD_START;
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "[probe] frame 1 device 1 pad 0 mouse 0 gun 0 trigger 0\n");
  EXPECT_EQ(lines[1], "[probe] frame 2 device 1 pad " + std::to_string(b | start) + " mouse 0 gun 0 trigger 0\n");
  EXPECT_EQ(lines[2], "[probe] frame 3 device 1 pad " + std::to_string(b | start) + " mouse 7 gun 1200 trigger 1\n");
  // Mouse movement counts for its own frame only and is back to 0 here, while the gun position,
  // the trigger and Start hold until a later line changes them.
  EXPECT_EQ(lines[3], "[probe] frame 4 device 2 pad " + std::to_string(start) + " mouse 0 gun 1200 trigger 1\n");
  EXPECT_EQ(fe.last_picture().pixels[0], start);
}

TEST(HeadlessFrontend, RefusesBadInputScriptLines) {
  // In turn: a frame that is no number, an unknown button, a button value other than 0 or 1, a
  // move with one axis missing, an unknown device and an unknown kind of input.
  for (const char* line : {"x pad b 1", "1 pad q 1", "1 pad b 2", "1 mouse move 3", "1 device keyboard", "1 wheel left 1"}) {
    headless::input_script script;
    std::string error;
    EXPECT_FALSE(script.parse(line, error)) << line;
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  }
}

TEST(HeadlessFrontend, StopsAtAShutdownRequestUnlessToldOtherwise) {
  for (bool stop : {true, false}) {
    std::string scratch = test_paths::scratch_dir("headless_shutdown");
    frontend fe;
    fe.set_option("probe_shutdown", "5");
    fe.set_stop_on_shutdown(stop);
    ASSERT_TRUE(fe.open_core(LORVEK_PROBE_CORE_PATH)) << fe.error();
    ASSERT_TRUE(fe.load_game(probe_content(scratch)));
    // The frame that asks for the shutdown is itself counted, hence 5 and not 4.
    EXPECT_EQ(fe.run_frames(10), stop ? 5u : 10u);
    // The braces make a list holding the single value 5, not five zeros. Running on to frame 10
    // must add no second request.
    EXPECT_EQ(fe.shutdown_requests(), std::vector<uint64_t>{5});
  }
}

TEST(HeadlessFrontend, OneCoreAtATimeAndReopening) {
  std::string scratch = test_paths::scratch_dir("headless_reopen");
  frontend first, second;
  ASSERT_TRUE(first.open_core(LORVEK_PROBE_CORE_PATH)) << first.error();
  // The refusal must leave `second` usable, as the same object opens the core once `first` has
  // closed it.
  EXPECT_FALSE(second.open_core(LORVEK_PROBE_CORE_PATH));
  first.close_core();
  // Several rounds on one object show that close_core, called here without unload_game, leaves
  // nothing behind that blocks the next open and load.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(second.open_core(LORVEK_PROBE_CORE_PATH)) << second.error();
    ASSERT_TRUE(second.load_game(probe_content(scratch)));
    EXPECT_EQ(second.run_frames(2), 2u);
    second.close_core();
  }
  // No core is open by now, so the failure can only come from the path, and the error has to name
  // it.
  frontend missing;
  EXPECT_FALSE(missing.open_core(scratch + "/no_such_core.so"));
  EXPECT_NE(missing.error().find("no_such_core.so"), std::string::npos);
}

TEST(HeadlessFrontend, WritesPngWavAndContactSheet) {
  std::string scratch = test_paths::scratch_dir("headless_files");
  headless::xrgb_image picture{3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0xFFFFFF, 0x123456}};
  std::string error;
  ASSERT_TRUE(headless::write_png(scratch + "/p.png", picture, error)) << error;
  headless::xrgb_image back;
  ASSERT_TRUE(headless::read_png(scratch + "/p.png", back, error)) << error;
  EXPECT_EQ(back.width, 3u);
  EXPECT_EQ(back.pixels, picture.pixels);

  // Three pictures in two columns need two rows. A 3x2 picture scaled to width 30 is 20 high, so
  // both sides of the sheet come to 2 * 38 + 8 = 84.
  headless::xrgb_image sheet = headless::make_contact_sheet({{1, picture}, {2, picture}, {3, picture}}, 30, 2);
  EXPECT_EQ(sheet.width, 2u * (30 + 8) + 8);
  EXPECT_EQ(sheet.height, 2u * (20 + 10 + 8) + 8);
  // Row 8, column 8 is the top left corner of the first picture, whose first pixel is red: the 8
  // pixel gap also runs along the top and left edges.
  EXPECT_EQ(sheet.pixels[size_t(8) * sheet.width + 8], 0xFF0000u);

  std::vector<int16_t> samples = {1, -1, 2, -2};
  ASSERT_TRUE(headless::write_wav(scratch + "/a.wav", samples, 2, 44100, error)) << error;
  // A 44 byte header, then four 16-bit samples of 2 bytes each.
  EXPECT_EQ(std::filesystem::file_size(scratch + "/a.wav"), 44u + 8u);
}

}  // namespace
