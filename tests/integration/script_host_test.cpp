// The script host functions through the built core: a script drives a generated disc whose every
// picture carries its frame number and reads each picture's number back with the pixel query;
// shows a generated SRT file's lines over their frames; plays a generated sound and hears of its
// end; and follows the pad and mouse input of the headless front end's input script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "support/core_session.h"
#include "support/frame_code.h"
#include "support/media_cache.h"
#include "support/script_content.h"

namespace {

using test_core::has_line;
using test_core::lines_starting;
using test_core::log_text;
using test_core::run_to_end;
using test_core::script_content;

// 640 x 480 pictures, so that the script's overlay (half the picture's size) is 320 x 240 from the
// start; 300 frames at 29.97 per second.
std::optional<test_media::test_disc> long_disc(std::string& error) {
  return test_media::disc_in_cache(test_media::silent_disc("flarnhost", 640, 480, {{0, 300}}), error);
}

// Reads the picture's frame code with vldpGetYUVPixel at the middle of each of its 19 cells, in the
// overlay's coordinates: -1 when the markers or the parity are wrong.
const char* const code_reader = R"(
local function white(cell) return vldpGetYUVPixel(math.floor((cell + 0.5) * 320 / 19), 120) > 125 end
function frame_code()
  if not white(0) or white(1) then return -1 end
  local frame, ones = 0, 0
  for cell = 2, 17 do
    frame = frame * 2
    if white(cell) then frame, ones = frame + 1, ones + 1 end
  end
  if white(18) ~= (ones % 2 == 1) then return -1 end
  return frame
end
)";

class ScriptHost : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_CORE_INTERFACE();
    std::string error;
    disc = long_disc(error);
    ASSERT_TRUE(disc) << error;
  }
  std::optional<test_media::test_disc> disc;
};

// "<what> frame <F> code <C>" lines of the script: (what, F, C).
struct frame_report {
  std::string what;
  int frame = -1, code = -1;
};
std::vector<frame_report> frame_reports(const headless::frontend& fe) {
  std::vector<frame_report> reports;
  for (const std::string& line : lines_starting(fe, "FLARN: ")) {
    const size_t at = line.find(" frame ");
    const size_t code = line.find(" code ");
    if (at == std::string::npos || code == std::string::npos) continue;
    reports.push_back({line.substr(7, at - 7), std::atoi(line.c_str() + at + 7), std::atoi(line.c_str() + code + 6)});
  }
  return reports;
}

TEST_F(ScriptHost, SearchesAndSkipsShowTheFramesAskedFor) {
  const std::string script = code_reader + std::string(R"(
discSetFPS(29.97)
debugPrint("first query " .. table.concat({vldpGetYUVPixel(0, 0)}, " "))
local searches = {17, 250, 3, 123}
local pass = 0
local function report(what) debugPrint(what .. " frame " .. discGetFrame() .. " code " .. frame_code()) end
function onOverlayUpdate()
  pass = pass + 1
  local step = pass - #searches
  if step <= 0 then
    discSearch(searches[pass])
    report("search " .. searches[pass])
  elseif step == 1 then
    discStepForward()
    report("step forward")
  elseif step == 2 then
    discStepBackward() discStepBackward()
    report("step backward")
  elseif step == 3 then
    discSkipToFrame(200)
    debugPrint("state playing " .. discGetState())
  elseif step == 13 then
    report("before skip")
    discSkipForward(40)
  elseif step == 23 then
    discPause()
  elseif step == 30 then
    report("paused")
    debugPrint("state paused " .. discGetState() .. ", pause flag " .. tostring(flarnGetPauseFlag()))
    discStepForward()
    report("step after skips")
    flarnQuit()
  end
  return 0
end
)");
  test_core::session s("script_host_disc");
  ASSERT_TRUE(s.open) << s.fe.error();
  run_to_end(s.fe, script_content(s.scratch, *disc, "disc", script), 900);
  // The first query answers from the copy as it was made; every later one from the picture shown.
  EXPECT_TRUE(has_line(s.fe, "FLARN: first query 0 128 128")) << log_text(s.fe);
  const std::vector<frame_report> reports = frame_reports(s.fe);
  ASSERT_EQ(reports.size(), 9u) << log_text(s.fe);
  const int searched[] = {17, 250, 3, 123, 124, 122};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(reports[i].frame, searched[i]) << reports[i].what;
    EXPECT_EQ(reports[i].code, searched[i]) << reports[i].what << ": the picture shown is the frame searched";
  }
  // Playing from 200 for ten passes of 10 ms, then 40 frames ahead and a little further.
  const frame_report& before = reports[6];
  const frame_report& paused = reports[7];
  EXPECT_GE(before.frame, 200);
  EXPECT_LE(before.frame, 215);
  EXPECT_GE(paused.frame, before.frame + 40);
  EXPECT_LE(paused.frame, before.frame + 60);
  // The picture held at a pause may lie a frame off the player's count; a step shows exactly its frame.
  EXPECT_LE(std::abs(paused.code - paused.frame), 1) << "the paused picture";
  EXPECT_EQ(reports[8].frame, paused.frame + 1);
  EXPECT_EQ(reports[8].code, reports[8].frame) << "the picture stepped to";
  EXPECT_TRUE(has_line(s.fe, "FLARN: state playing 3"));
  EXPECT_TRUE(has_line(s.fe, "FLARN: state paused 4, pause flag true"));
}

// An SRT time of the disc frame at 29.97 frames per second, which the engine turns back into that
// frame.
std::string srt_time(int frame) {
  const int ms = int(frame * 1000 / 29.97 + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "00:%02d:%02d,%03d", ms / 60000, ms / 1000 % 60, ms % 1000);
  return text;
}

// How wide the banner's white text lies across the rows of the subtitle line (80% down the
// picture, 13 rows high, twice the overlay's size): 0 when no pixel there is white.
int banner_width(const uint32_t* pixels, unsigned width, unsigned height, size_t pitch) {
  int left = int(width), right = -1;
  for (unsigned y = height * 80 / 100; y < height * 80 / 100 + 28 && y < height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + y * pitch);
    for (unsigned x = 0; x < width; ++x)
      if ((row[x] & 0xFFFFFF) == 0xFFFFFF) {
        left = std::min(left, int(x));
        right = std::max(right, int(x));
      }
  }
  return right < 0 ? 0 : right - left + 1;
}

TEST_F(ScriptHost, SubtitlesShowOverTheirFrames) {
  const std::string srt = "1\n" + srt_time(30) + " --> " + srt_time(59) + "\nAB\n\n2\n" + srt_time(90) + " --> " +
                          srt_time(119) + "\nABCDEFGHIJ\n";
  const std::string script = R"(
discSetFPS(29.97)
debugPrint("loaded " .. tostring(srtLoad("subs.srt")))
srtEnable(true)
discSearch(0)
discPlay()
function onOverlayUpdate()
  if discGetFrame() >= 140 then flarnQuit() end
  return 1
end
)";
  test_core::patient_decoder patient;
  test_core::session s("script_host_subtitles");
  ASSERT_TRUE(s.open) << s.fe.error();
  s.fe.set_can_dupe(false);
  std::vector<std::pair<int, int>> seen;  // (disc frame, banner width)
  s.fe.set_picture_observer([&](const headless::picture_record& p, const void* data) {
    const auto* pixels = static_cast<const uint32_t*>(data);
    seen.emplace_back(test_media::read_frame_code_xrgb(pixels, int(p.width), int(p.height), p.pitch),
                      banner_width(pixels, p.width, p.height, p.pitch));
  });
  run_to_end(s.fe, script_content(s.scratch, *disc, "subtitles", script, {{"subs.srt", srt}}), 900);
  EXPECT_TRUE(has_line(s.fe, "FLARN: Loaded 2 subtitle entries.")) << log_text(s.fe);
  EXPECT_TRUE(has_line(s.fe, "FLARN: loaded true"));
  // The overlay's console font is 6 pixels a character, shown twice as wide (the glyphs' own edges
  // are blank). A frame or two of the player's clock may lie between the picture shown and the
  // frame the subtitle step read.
  int first_shown = 0, second_shown = 0;
  for (const auto& [frame, width] : seen) {
    const bool first = frame >= 33 && frame <= 56, second = frame >= 93 && frame <= 116;
    const bool none = (frame >= 0 && frame <= 27) || (frame >= 62 && frame <= 87) || (frame >= 122 && frame <= 135);
    if (first) {
      EXPECT_GE(width, 2 * 12 - 8) << "frame " << frame;
      EXPECT_LE(width, 2 * 12) << "frame " << frame;
    }
    if (second) {
      EXPECT_GE(width, 10 * 12 - 8) << "frame " << frame;
      EXPECT_LE(width, 10 * 12) << "frame " << frame;
    }
    if (none) {
      EXPECT_EQ(width, 0) << "frame " << frame;
    }
    first_shown += first;
    second_shown += second;
  }
  EXPECT_GT(first_shown, 15);
  EXPECT_GT(second_shown, 15);
}

// A WAV file of 0.2 s of a mono 16-bit square wave at 44100 Hz, amplitude 8000.
std::string beep_wav() {
  const uint32_t frames = 8820, data = frames * 2;
  std::string out = "RIFF";
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char(v >> (8 * i));
  };
  auto u16 = [&out](uint16_t v) {
    out += char(v);
    out += char(v >> 8);
  };
  u32(36 + data);
  out += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(44100);
  u32(88200);
  u16(2);
  u16(16);
  out += "data";
  u32(data);
  for (uint32_t i = 0; i < frames; ++i) u16(uint16_t(i / 50 % 2 ? 8000 : -8000));
  return out;
}

TEST_F(ScriptHost, ASoundPlaysAndItsEndComesBack) {
  const std::string script = R"(
local beep = soundLoad("beep.wav")
local pass, handle = 0, nil
function onSoundCompleted(h)
  debugPrint("completed " .. h .. " after " .. pass .. " passes")
  flarnQuit()
end
function onOverlayUpdate()
  pass = pass + 1
  if pass == 30 then
    handle = soundPlay(beep)
    debugPrint("playing " .. beep .. " on " .. handle .. ": " .. tostring(soundIsPlaying(handle)))
  end
  return 0
end
)";
  test_core::session s("script_host_sound");
  ASSERT_TRUE(s.open) << s.fe.error();
  run_to_end(s.fe, script_content(s.scratch, *disc, "sound", script, {{"beep.wav", beep_wav()}}), 600);
  EXPECT_TRUE(has_line(s.fe, "FLARN: playing 0 on 0: true")) << log_text(s.fe);
  const std::vector<std::string> done = lines_starting(s.fe, "FLARN: completed 0 after ");
  ASSERT_EQ(done.size(), 1u) << log_text(s.fe);
  // 0.2 s is twenty passes of 10 ms; the mixer takes the samples ahead of the frames it fills.
  const int passes = std::atoi(done[0].c_str() + std::string("FLARN: completed 0 after ").size());
  EXPECT_GE(passes, 30 + 5);
  EXPECT_LE(passes, 30 + 30);
  // The disc is silent: every loud sample is the sound's, and it lasts its 0.2 s.
  size_t loud = 0;
  for (int16_t sample : s.fe.audio_samples()) loud += std::abs(sample) > 4000;
  EXPECT_GE(loud, 2 * 8820u * 9 / 10);
  EXPECT_LE(loud, 2 * 8820u);
}

TEST_F(ScriptHost, PadAndMouseInputReachTheScript) {
  const std::string script = R"(
local pass = 0
function onInputPressed(switch, device) debugPrint("pressed " .. switch .. " from " .. device) end
function onInputReleased(switch, device) debugPrint("released " .. switch .. " from " .. device) end
function onMouseMoved(x, y, dx, dy, mouse)
  debugPrint("moved to " .. x .. "," .. y .. " by " .. dx .. "," .. dy .. " mouse " .. mouse)
end
function onOverlayUpdate()
  pass = pass + 1
  if pass == 60 then
    debugPrint("mouse at " .. table.concat({mouseGetPosition(0)}, ",") .. ", last key " .. keyboardGetLastDown())
    flarnQuit()
  end
  return 0
end
)";
  test_core::session s("script_host_input");
  ASSERT_TRUE(s.open) << s.fe.error();
  headless::input_script input;
  std::string error;
  ASSERT_TRUE(input.parse("5 pad start 1\n7 pad start 0\n10 mouse move 40 20\n14 mouse move 10 -4\n"
                          "18 mouse left 1\n20 mouse left 0\n22 key 97 1\n24 key 97 0\n",
                          error))
      << error;
  s.fe.set_input_script(input);
  run_to_end(s.fe, script_content(s.scratch, *disc, "input", script), 600);
  // The pointer starts in the middle of the 640 x 480 screen; the overlay has half its size. The
  // first motion is only recorded. The front end's keys do not reach a script game.
  const std::vector<std::string> expected = {
      "FLARN: pressed 4 from -1",          "FLARN: released 4 from -1", "FLARN: moved to 185,128 by 5,-2 mouse -1",
      "FLARN: pressed 6 from -1",          "FLARN: released 6 from -1", "FLARN: mouse at 185,128, last key 0",
      "FLARN: User requested a quit."};
  EXPECT_EQ(lines_starting(s.fe, "FLARN: "), expected) << log_text(s.fe);
}

}  // namespace
