// The framefile: line ends, entries, the 500-entry limit, the error texts and the frame-to-file rule.
#include "ldp/framefile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/log_capture.h"
#include "fake_vldp_host.h"
#include "support/paths.h"

namespace {

struct parsed {
  bool ok;
  std::string folder;
  std::vector<framefile_entry> entries;
  std::string error;
};

// The path is never opened here; it only gives the parser the folder that a relative video folder
// is joined to.
parsed parse(const std::string& text, const std::string& path = "/games/lair.txt") {
  parsed p;
  p.ok = parse_framefile(text.c_str(), path, p.folder, p.entries, MAX_MPEG_FILES, p.error);
  return p;
}

TEST(Framefile, LineEndsGiveTheSameEntries) {
  // The texts cover CR LF, LF without a final line end, a lone CR, and blank lines mixed with both
  // LF and CR LF. Each must give the folder a closing slash and exactly two entries.
  for (const char* text : {"/v\r\n0 a.m2v\r\n1000 b.m2v\r\n", "/v\n0 a.m2v\n1000 b.m2v", "/v\r0 a.m2v\r1000 b.m2v\r",
                           "/v\n\n0 a.m2v\r\n\r\n1000 b.m2v\n\n"}) {
    const parsed p = parse(text);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.folder, "/v/");
    ASSERT_EQ(p.entries.size(), 2u);
    EXPECT_EQ(p.entries[0].name, "a.m2v");
    EXPECT_EQ(p.entries[1].start_frame, 1000);
  }
}

TEST(Framefile, EntryWords) {
  struct row {
    const char* line;
    bool ok;
    int32_t frame;
    const char* name;
  };
  // Letters stuck to the number are dropped, words after the name are ignored, and leading blanks
  // are skipped. Zero is accepted as 0 but refused as 00, while a word without digits is refused
  // too. In refused rows the frame and name are fillers that are not compared.
  const row rows[] = {{"12a a.m2v", true, 12, "a.m2v"},
                      {"-12 a.m2v", true, -12, "a.m2v"},
                      {"7 a.m2v trailing words", true, 7, "a.m2v"},
                      {"\t 0\ta.m2v", true, 0, "a.m2v"},
                      {"00 a.m2v", false, 0, ""},
                      {"- a.m2v", false, 0, ""},
                      {"x a.m2v", false, 0, ""}};
  for (const row& r : rows) {
    const parsed p = parse(std::string("/v\n") + r.line);
    EXPECT_EQ(p.ok, r.ok) << r.line;
    if (r.ok) {
      ASSERT_EQ(p.entries.size(), 1u);
      EXPECT_EQ(p.entries[0].start_frame, r.frame) << r.line;
      EXPECT_EQ(p.entries[0].name, r.name);
    }
  }
}

TEST(Framefile, ErrorTexts) {
  EXPECT_EQ(parse("/v").error, "Framefile only has 1 line in it. Framefiles must have at least 2 lines in it.");
  // A line end after the folder does not start a second line, so the error is the same as without
  // it.
  EXPECT_EQ(parse("/v\n").error, "Framefile only has 1 line in it. Framefiles must have at least 2 lines in it.");
  EXPECT_EQ(parse("").error, "Framefile appears to be empty. Framefile must have at least 2 lines in it.");
  // Blank lines count towards the two-line minimum but not as entries, which is why this gives a
  // different error from the folder alone.
  EXPECT_EQ(parse("/v\n  \n\t\n").error, "Framefile appears to not have any entries in it.");
  EXPECT_EQ(parse("/v\n5").error, "Expected a number followed by a string, but on line 2, found this: 5(0x35 )");
  // The text lists each character's code as a 32-bit value. The byte E9 is -23 as a signed char,
  // so it appears sign-extended as FFFFFFE9.
  EXPECT_EQ(parse("/v\nx\xE9").error,
            "Expected a number followed by a string, but on line 2, found this: x\xE9(0x78 0xFFFFFFE9 )");
}

// A frame number that does not fit 32 bits would wrap into another, valid-looking frame
// (99999999999999 into 276447231): it is refused with the framefile's error.
TEST(Framefile, FrameNumbersBeyondThirtyTwoBitsAreRefused) {
  struct row {
    const char* word;
    bool ok;
    int32_t frame;
  };
  // The range is judged by value and not by the number of digits, so the long zero-padded 12
  // passes. The last row is ten times 2^64 plus 1, which would wrap to 1 even in 64 bits, and
  // 4294967296 would wrap to 0 in 32 bits.
  const row rows[] = {{"2147483647", true, INT32_MAX},      {"-2147483648", true, INT32_MIN},
                      {"2147483648", false, 0},             {"-2147483649", false, 0},
                      {"99999999999999", false, 0},         {"4294967296", false, 0},
                      {"000000000000000000012", true, 12},  {"184467440737095516161", false, 0}};
  for (const row& r : rows) {
    const parsed p = parse(std::string("/v\n") + r.word + " a.m2v\n");
    EXPECT_EQ(p.ok, r.ok) << r.word;
    if (r.ok) {
      ASSERT_EQ(p.entries.size(), 1u);
      EXPECT_EQ(p.entries[0].start_frame, r.frame) << r.word;
    } else {
      EXPECT_EQ(p.error, std::string("Frame number out of range on line 2: ") + r.word + " a.m2v") << r.word;
    }
  }
}

// Start frames near both ends of the 32-bit range: the distance from a file's start to the frame
// asked for is more than a signed 32-bit number holds, and is still found exactly.
TEST(Framefile, FrameArithmeticNearTheLimits) {
  std::ifstream in(test_paths::shared_testdata() + "/hostile-media/framefile-mpeg_info-overflow.txt");
  ASSERT_TRUE(in) << "the shared hostile-media folder";
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  framefile frames;
  std::string error;
  ASSERT_TRUE(parse_framefile(text.c_str(), "/d/f.txt", frames.video_folder, frames.entries, MAX_MPEG_FILES, error))
      << error;
  std::string name;
  int32_t start = 0;
  // The file starts at -2147483000, so frame 1000 is 1000 + 2147483000 = 2147484000 frames in, 353
  // more than INT32_MAX. The result has to be unsigned to hold it.
  EXPECT_EQ(mpeg_info(frames, name, 1000, start), 2147484000u);
  EXPECT_EQ(name, "b.m2v");
  EXPECT_EQ(start, -2147483000);
  // The largest distance here is 4294966647, which still fits below 2^32.
  EXPECT_EQ(mpeg_info(frames, name, INT32_MAX, start), uint32_t(INT32_MAX) + 2147483000u);
  // INT32_MIN is 648 frames before the first start, so no file matches.
  EXPECT_EQ(mpeg_info(frames, name, INT32_MIN, start), 0u);
  EXPECT_TRUE(name.empty()) << "before every file";
}

TEST(Framefile, FiveHundredEntriesAndNoMore) {
  std::string text = "/v\n";
  for (int i = 0; i < 500; ++i) text += std::to_string(i * 100) + " f.m2v\n";
  EXPECT_TRUE(parse(text).ok);
  // The 501st line is not a valid entry either, yet the error is about the limit: the count is
  // checked before the line's words are.
  const parsed p = parse(text + "x\n");
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error,
            "Framefile has too many entries in it. You can increase the value of MAX_MPEG_FILES and recompile.");
}

TEST(Framefile, Folders) {
  // Backslashes become slashes, and a drive path stays as it is. A relative folder is placed under
  // the framefile's own folder, an empty first line means that folder itself, and a framefile path
  // without a folder leaves the result relative.
  EXPECT_EQ(parse("C:\\discs\\lair\n0 a.m2v").folder, "C:/discs/lair/");
  EXPECT_EQ(parse("video\n0 a.m2v", "/games/lair.txt").folder, "/games/video/");
  EXPECT_EQ(parse("\n0 a.m2v", "/games/lair.txt").folder, "/games/");
  EXPECT_EQ(parse("video\n0 a.m2v", "lair.txt").folder, "video/");
}

TEST(Framefile, FrameToFile) {
  framefile frames;
  frames.entries = {{"a.m2v", 0}, {"b.m2v", 1000}};
  std::string name;
  int32_t start = -5;
  // A file covers the frames from its start up to the one before the next start: 999 is still in
  // the first file, and 1000 is offset 0 of the second.
  EXPECT_EQ(mpeg_info(frames, name, 999, start), 999u);
  EXPECT_EQ(name, "a.m2v");
  EXPECT_EQ(mpeg_info(frames, name, 1000, start), 0u);
  EXPECT_EQ(name, "b.m2v");
  EXPECT_EQ(start, 1000);
  frames.entries = {{"a.m2v", 100}};
  // Offset 0 is also the answer for a file's first frame, so only the empty name tells that frame
  // 50 lies before every file.
  EXPECT_EQ(mpeg_info(frames, name, 50, start), 0u);
  EXPECT_TRUE(name.empty());
}

TEST(Framefile, ReadingLogsWhyItFails) {
  test_log::log_capture capture;
  framefile frames;
  EXPECT_FALSE(read_frame_conversions("/nonexistent/none.txt", frames));
  const std::string dir = ldp_test::own_scratch_dir();
  const std::string bad = dir + "/bad.txt";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // file is read.
  std::ofstream(bad) << "only one line";
  EXPECT_FALSE(read_frame_conversions(bad, frames));
  const std::string good = dir + "/good.txt";
  std::ofstream(good) << "clips\n0 missing.m2v\n";
  // Reading succeeds although the video is missing; only first_video_file_exists looks for it, and
  // that call logs the last message checked below.
  ASSERT_TRUE(read_frame_conversions(good, frames));
  EXPECT_EQ(frames.video_folder, dir + "/clips/");
  EXPECT_FALSE(first_video_file_exists(frames));
  lr_log_flush();
  std::vector<std::string> messages;
  for (const auto& line : capture.lines()) messages.push_back(test_log::log_capture::message(line));
  // A message matches if it begins with the text, so the one-line error can be checked without its
  // second sentence.
  auto has = [&](const std::string& text) {
    for (const auto& m : messages)
      if (m.rfind(text, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(has("Could not open framefile: /nonexistent/none.txt"));
  EXPECT_TRUE(has("Framefile Parse Error: Framefile only has 1 line in it."));
  EXPECT_TRUE(has("Mpeg Path: only one line"));
  EXPECT_TRUE(has("Could not open file : " + dir + "/clips/missing.m2v"));
}

}  // namespace
