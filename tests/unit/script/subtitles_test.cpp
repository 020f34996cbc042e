// SRT files read into subtitle entries, and the subtitles shown on the banner line frame by frame.
#include <gtest/gtest.h>

#include <fstream>

#include "engine_rig.h"
#include "script/srt_parser.h"

namespace {

using script_test::engine_rig;

// What a test expects of one subtitle: its first frame, its last frame and its text. The defaulted
// comparison lets EXPECT_EQ compare whole vectors, so a missing, extra or reordered entry fails as
// surely as a wrong time.
struct entry {
  int start, end;
  std::string text;
  bool operator==(const entry&) const = default;
};

// Parses the text and keeps only the three compared fields. At the default rate the times used
// below become 1 s = 30, 2.5 s = 75, 3 s = 90 and 4 s = 120 frames.
std::vector<entry> entries_of(const std::string& srt, double fps = 29.97) {
  std::vector<entry> out;
  for (const m_srtType& e : parse_srt(srt, fps).entries) out.push_back({e.start_frame, e.end_frame, e.text});
  return out;
}

// The expected frames follow from adding a half and cutting off the fraction: 0.020 s at 25 fps is
// 0.5 and gives 1, 0.019 s is 0.475 and gives 0. Cutting goes toward zero, so -1 s at 30 fps is
// -30 + 0.5 = -29.5 and gives -29. Results beyond the range of int stop at its limits.
TEST(SrtParser, TimesBecomeFramesAtTheDiscRate) {
  struct time_case {
    int h, m, s, ms;
    double fps;
    int frame;
  };
  for (const time_case c : {time_case{0, 0, 1, 0, 29.97, 30}, {0, 0, 2, 500, 29.97, 75}, {0, 0, 0, 0, 29.97, 0},
                            {1, 2, 3, 4, 25.0, 93075}, {0, 0, 0, 20, 25.0, 1}, {0, 0, 0, 19, 25.0, 0},
                            {0, 0, -1, 0, 30.0, -29}, {2000000000, 0, 0, 0, 30.0, 2147483647},
                            {-2000000000, 0, 0, 0, 30.0, -2147483647 - 1}})
    EXPECT_EQ(srt_time_to_frame(c.h, c.m, c.s, c.ms, c.fps), c.frame) << c.h << ":" << c.m << ":" << c.s << "," << c.ms;
}

TEST(SrtParser, EntriesAsTheFileWritesThem) {
  struct srt_case {
    const char* name;
    std::string srt;
    std::vector<entry> entries;
  };
  // Each case is parsed on its own, at 29.97 fps. In the case with the point, the text line
  // "Skipped" is read as a number and the blank line as its timing, so the reading is back in step
  // at "2" and "Kept" survives.
  const srt_case cases[] = {
      {"plain", "1\n00:00:01,000 --> 00:00:02,500\nHello\n\n2\n00:00:03,000 --> 00:00:04,000\nWorld\n",
       {{30, 75, "Hello"}, {90, 120, "World"}}},
      {"CR LF line ends", "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\n\r\n", {{30, 75, "Hello"}}},
      {"two lines trimmed and joined", "1\n00:00:01,000 --> 00:00:02,500\n   first \t\r\n\tsecond\n",
       {{30, 75, "first\nsecond"}}},
      {"last entry without a blank line or line feed", "1\n00:00:01,000 --> 00:00:02,500\nEnd", {{30, 75, "End"}}},
      {"blank lines before the number", "\n\n \t\n7\n00:00:01,000-->00:00:02,500\nTight\n", {{30, 75, "Tight"}}},
      {"signs, blanks and trailing text in the times", "1\n 0:0: +1, 0 extra --> 00:00:02,500 X1\nSigns\n",
       {{30, 75, "Signs"}}},
      {"a blank text drops the entry", "1\n00:00:01,000 --> 00:00:02,500\n   \n\n2\n00:00:03,000 --> 00:00:04,000\nKept\n",
       {{90, 120, "Kept"}}},
      {"a point before the milliseconds skips the entry",
       "1\n00:00:01.000 --> 00:00:02,500\nSkipped\n\n2\n00:00:03,000 --> 00:00:04,000\nKept\n", {{90, 120, "Kept"}}},
      {"a timing line without its arrow skips the entry", "1\n00:00:01,000 -> 00:00:02,500\nLost\n", {}},
      {"a number line at the end", "1\n", {}},
      {"nothing", "", {}},
      {"huge numbers are held at their limits", "1\n99999999999:0:0,0 --> 99999999999:0:0,0\nFar\n",
       {{2147483647, 2147483647, "Far"}}},
  };
  for (const srt_case& c : cases) EXPECT_EQ(entries_of(c.srt), c.entries) << c.name;
}

TEST(SrtParser, SkippedEntriesAreToldWithTheirLines) {
  const srt_parse_result r =
      parse_srt("1\nno arrow here\ntext\n\n2\n1:2 --> 3:4\ntext\n\n3\n00:00:03,000 --> 00:00:04,000\nKept\n", 25.0);
  ASSERT_EQ(r.entries.size(), 1u);
  // One good entry is enough here for the result to count as converted, although four others were
  // skipped.
  EXPECT_TRUE(r.converted);
  // After a broken timing line the reading starts over at the next line, so the text of a skipped
  // entry is taken for the next entry's number and the blank line after it for its timing.
  EXPECT_EQ(r.skipped, 4u);
  EXPECT_EQ(r.warnings, (std::vector<std::string>{
                            "line 2: no \"-->\" in the timing line; the entry is skipped",
                            "line 4: no \"-->\" in the timing line; the entry is skipped",
                            "line 6: the times are not hours:minutes:seconds,milliseconds; the entry is skipped",
                            "line 8: no \"-->\" in the timing line; the entry is skipped"}));
  std::string many;
  // Each block gives exactly one skip: it has no text line to be mistaken for a number, and the
  // blank line before the next number is passed over.
  for (int i = 0; i < 50; ++i) many += "1\nbroken\n\n";
  const srt_parse_result flood = parse_srt(many, 25.0);
  EXPECT_EQ(flood.skipped, 50u);
  // The list of warnings stops growing at its limit while the count of skipped entries goes on, so
  // the two differ for a badly broken file.
  EXPECT_EQ(flood.warnings.size(), srt_warnings_kept);
  EXPECT_FALSE(flood.converted);
}

// A subtitle file in the rig's folder.
std::string srt_file(const engine_rig& rig, const std::string& name, const std::string& text) {
  const std::string path = rig.dir + "/" + name;
  // The temporary stream is closed at the end of this statement, so the text is on disk before a
  // script loads it. Binary mode keeps the line ends exactly as given.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Draws one overlay frame at the given disc frame and returns the recorded draw calls joined by
// "|", or an empty string if nothing was drawn.
std::string shown(engine_rig& rig, Uint32 frame) {
  rig.current_frame = frame;
  // The script overlay as the game class makes it for a 32-bit game overlay.
  rig.set_overlay(320, 240);
  rig.table->overlay_mode_32bit(rig.table);
  // Calls recorded while the overlay was set up are dropped here, so the result holds those of the
  // blit alone.
  rig.calls.clear();
  SDL_Surface* overlay = SDL_CreateSurface(320, 240, SDL_PIXELFORMAT_ABGR8888);
  rig.table->blit_overlay(rig.table, overlay);
  SDL_DestroySurface(overlay);
  std::string drawn;
  for (const std::string& call : rig.calls) drawn += (drawn.empty() ? "" : "|") + call;
  return drawn;
}

// At 1 fps the entries cover frames 10 to 20 and 30 to 40; at 29.97 fps the first covers 300 to
// 599.
const char* const two_entries =
    "1\n00:00:10,000 --> 00:00:20,000\nFirst\n\n2\n00:00:30,000 --> 00:00:40,000\nSecond one\nline two\n";

TEST(Subtitles, TheEntryOfTheCurrentFrameIsOnTheBanner) {
  engine_rig rig;
  // One frame per second makes the frame numbers below equal to the seconds in the file.
  rig.disc_fps = 1.0;
  rig.start("");
  const std::string path = srt_file(rig, "two.srt", two_entries);
  EXPECT_EQ(rig.run("return srtLoad('" + path + "')"), "true");
  EXPECT_TRUE(rig.logged("FLARN: Loaded 2 subtitle entries."));
  EXPECT_EQ(shown(rig, 15), "") << "loading does not switch the subtitles on";
  rig.run("srtEnable(true)");
  // 80% down a 240-high overlay, centred: "First" is 30 pixels wide.
  EXPECT_EQ(shown(rig, 15), "draw 145,192 First");
  EXPECT_EQ(shown(rig, 25), "") << "between the entries nothing shows";
  // The gap after the first entry leaves the cached position where it was.
  EXPECT_EQ(rig.engine().subs.cached_position(), 0u);
  // Each line is centred by itself: ten characters of 6 pixels are 60 wide, so x is (320 - 60) / 2
  // = 130, and "line two" with 48 pixels starts at 136. The second line lies 14 pixels lower.
  EXPECT_EQ(shown(rig, 35), "draw 130,192 Second one|draw 136,206 line two");
  EXPECT_EQ(rig.engine().subs.cached_position(), 1u) << "the next entry, without a search";
  EXPECT_EQ(shown(rig, 15), "draw 145,192 First") << "found again by search";
  // Frames 41 and 9 lie just outside the entries; the start and end frames themselves, 10 and 20,
  // show the text further down.
  EXPECT_EQ(shown(rig, 41), "");
  EXPECT_EQ(shown(rig, 9), "");

  // None of these three is accepted, so the text stays at 80%, which is y = 192.
  rig.run("srtPosition(0) srtPosition(96) srtPosition('x')");
  EXPECT_EQ(shown(rig, 10), "draw 145,192 First");
  // The fraction is cut off: 50% of 240 is 120, whereas 50.9% would give 122.
  rig.run("srtPosition(50.9)");
  EXPECT_EQ(shown(rig, 10), "draw 145,120 First");
  // 95% of 240 is 228, but a 14-pixel line must start at 226 to end at the bottom edge.
  rig.run("srtPosition(95)");
  EXPECT_EQ(shown(rig, 20), "draw 145,226 First") << "a text that would run off the bottom moves up";
  rig.run("srtPosition(80)");

  // srtClear takes the line away until a frame whose entry shows it again.
  rig.calls.clear();
  rig.run("srtClear()");
  EXPECT_FALSE(rig.engine().banner.showing());
  EXPECT_EQ(shown(rig, 25), "");
  // Frame 30 is the first frame of the second entry, so the banner returns without another
  // srtEnable.
  EXPECT_EQ(shown(rig, 30), "draw 130,192 Second one|draw 136,206 line two");
  rig.run("srtEnable(1)");
  EXPECT_EQ(shown(rig, 30), "draw 130,192 Second one|draw 136,206 line two") << "not a boolean: nothing";
  rig.run("srtEnable(false)");
  EXPECT_EQ(shown(rig, 30), "");
}

TEST(Subtitles, AFailedLoadSwitchesTheSubtitlesOff) {
  engine_rig rig;
  rig.disc_fps = 29.97;
  rig.start("");
  const std::string good = srt_file(rig, "good.srt", two_entries);
  // Switched on before the load, so that the flag checked after the failed load below had
  // something to lose.
  EXPECT_EQ(rig.run("srtEnable(true) return srtLoad('" + good + "')"), "true");
  EXPECT_EQ(rig.run("return srtLoad('" + rig.dir + "/missing.srt')"), "false");
  EXPECT_TRUE(rig.engine().subs.entries().empty());
  // A failed load drops the entries of the earlier good file too, and the script has to enable
  // subtitles again.
  EXPECT_FALSE(rig.engine().qvx_flags & QVX_SUBTITLES);
  rig.run("srtEnable(true)");
  // Frame 400 lies inside the first entry of the good file at 29.97 fps, so old entries left
  // behind would show up here.
  EXPECT_EQ(shown(rig, 400), "") << "an empty list shows nothing";
  for (const char* wrong : {"srtLoad()", "srtLoad(5)", "srtLoad('a', 'b')"})
    EXPECT_EQ(rig.run(std::string("return ") + wrong), "false") << wrong;

  // Larger than any subtitle file: not read at all.
  const std::string big = srt_file(rig, "big.srt", std::string(two_entries) + std::string(srt_file_limit, '\n'));
  EXPECT_EQ(rig.run("return srtLoad('" + big + "')"), "false");
  bool warned = false;
  for (const std::string& m : rig.log_messages()) warned |= m.find("more than any subtitle file") != std::string::npos;
  EXPECT_TRUE(warned);
  // A broken entry is skipped with a warning; the others load.
  const std::string broken =
      srt_file(rig, "broken.srt", "1\n00:00:01.000 --> 00:00:02,000\nx\n\n2\n00:00:03,000 --> 00:00:04,000\ny\n");
  EXPECT_EQ(rig.run("return srtLoad('" + broken + "')"), "true");
  EXPECT_TRUE(rig.logged("FLARN: SRT " + broken +
                         ": line 2: the times are not hours:minutes:seconds,milliseconds; the entry is skipped"));
  // Failed loads and skipped entries are reported in the log only; nothing is printed as it is
  // when the run ends.
  EXPECT_TRUE(rig.printed.empty());
}

// A load without a frame rate prints its message and asks to quit once, yet the call still returns
// true and keeps both entries.
TEST(Subtitles, LoadingBeforeTheFrameRateEndsTheRun) {
  engine_rig rig;
  rig.disc_fps = 0;
  rig.start("");
  const std::string path = srt_file(rig, "early.srt", two_entries);
  EXPECT_EQ(rig.run("return srtLoad('" + path + "')"), "true");
  EXPECT_EQ(rig.printed, std::vector<std::string>{"FLARN: Attemping to load SRT functions before assigning FPS: quitting..."});
  EXPECT_EQ(rig.quit_requests, 1);
  // Any time multiplied by a rate of 0 is frame 0, even for the entry that starts at 30 s.
  EXPECT_EQ(rig.engine().subs.entries().at(1).start_frame, 0);
  EXPECT_FALSE(rig.logged("FLARN: Loaded 2 subtitle entries.")) << "the report ended the run first";
}

}  // namespace
