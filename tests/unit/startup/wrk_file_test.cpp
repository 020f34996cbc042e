/*
 * Tests a small file layer (open modes, size and end-of-file state, seeking, folders) together
 * with line readers and text helpers. The WrkFileTest cases prepare exact bytes with write_text,
 * work through a wrk_file handle and, where content matters, close it before reading the result
 * back. The line readers run over the same table of texts, so their differing return values can be
 * compared. The WrkText cases work on strings in memory and need no folder.
 */
#include "ground/wrk_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <cstring>
#include <string>
#include <vector>

#include "support/paths.h"

namespace {

void write_text(const std::string& path, const std::string& text) {
  // Binary mode keeps CR and LF exactly as given, which the line-end tests depend on.
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class WrkFileTest : public ::testing::Test {
 protected:
  std::string dir = test_paths::scratch_dir("wrk_file");
  std::string path(const char* name) const { return dir + "/" + name; }
};

TEST_F(WrkFileTest, MissingFileOpensOnlyInCreatingModes) {
  // Modes 4 and -1 are outside the known set: they must give a null handle and create nothing.
  const struct {
    int mode;
    bool opens;
  } cases[] = {{WRK_READ, false}, {WRK_READ_WRITE, true}, {WRK_WRITE, true}, {WRK_APPEND, true}, {4, false}, {-1, false}};
  for (const auto& c : cases) {
    // The mode is part of the name, so a file created by one case is not found by the next.
    const std::string p = path(("missing" + std::to_string(c.mode)).c_str());
    wrk_file* file = wrk_open(p.c_str(), c.mode);
    EXPECT_EQ(file != nullptr, c.opens) << "mode " << c.mode;
    if (file) {
      EXPECT_EQ(file->size, 0u);
    }
    // Also reached with a null handle for the modes that fail, which wrk_close must accept.
    wrk_close(file);
    EXPECT_EQ(wrk_file_exists(p.c_str()), c.opens) << "mode " << c.mode;
  }
}

TEST_F(WrkFileTest, ModesOnAnExistingFile) {
  // Read-write starts at offset 0 and overwrites, giving "XYcdef". Write empties the file first,
  // hence size 0 and "XY". Append keeps the six bytes and adds two.
  const struct {
    int mode;
    uint64_t size_at_open;
    const char* after;
  } cases[] = {{WRK_READ_WRITE, 6, "XYcdef"}, {WRK_WRITE, 0, "XY"}, {WRK_APPEND, 6, "abcdefXY"}};
  for (const auto& c : cases) {
    const std::string p = path("existing");
    // Written anew in each round, because the previous mode changed the content.
    write_text(p, "abcdef");
    wrk_file* file = wrk_open(p.c_str(), c.mode);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size, c.size_at_open) << "mode " << c.mode;
    EXPECT_NE(file->time, 0u);
    uint32_t put = 0;
    EXPECT_TRUE(wrk_write("XY", 2, &put, file));
    EXPECT_EQ(put, 2u);
    EXPECT_EQ(file->size, c.size_at_open) << "later writes do not update the size";
    // Closing first means the comparison does not depend on when written bytes are flushed.
    wrk_close(file);
    EXPECT_EQ(read_text(p), c.after) << "mode " << c.mode;
  }
}

TEST_F(WrkFileTest, ShortReadSetsEofUntilRewind) {
  const std::string p = path("short");
  write_text(p, "0123456789");
  wrk_file* file = wrk_open(p.c_str(), WRK_READ);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->size, 10u);
  ASSERT_TRUE(wrk_seek(6, WRK_SEEK_SET, file));
  char buffer[10] = {};
  uint32_t got = 0;
  // Ten bytes are asked for at offset 6 of 10, so four arrive. A short read still returns true;
  // only the count and eof reveal it.
  EXPECT_TRUE(wrk_read(buffer, 10, &got, file));
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_TRUE(file->eof);
  EXPECT_TRUE(wrk_seek(0, WRK_SEEK_SET, file));
  EXPECT_TRUE(file->eof) << "seek does not clear eof";
  EXPECT_TRUE(wrk_rewind(file));
  EXPECT_FALSE(file->eof);
  // The count pointer is optional. Three of ten bytes are read, so eof stays clear.
  EXPECT_TRUE(wrk_read(buffer, 3, nullptr, file));
  EXPECT_FALSE(file->eof);
  EXPECT_EQ(std::string(buffer, 3), "012");
  wrk_close(file);
}

TEST_F(WrkFileTest, SeekOrigins) {
  const std::string p = path("seek");
  write_text(p, "0123456789");
  wrk_file* file = wrk_open(p.c_str(), WRK_READ);
  ASSERT_NE(file, nullptr);
  // The cases run in order because each read moves the position by one: after reading '2' it is 3,
  // so +3 lands on '6'. From the end, -1 gives '9' and leaves position 10, and -5 then gives '5'.
  const struct {
    int64_t distance;
    int origin;
    char want;
  } cases[] = {{2, WRK_SEEK_SET, '2'}, {3, WRK_SEEK_CUR, '6'}, {-1, WRK_SEEK_END, '9'}, {-5, WRK_SEEK_CUR, '5'}};
  for (const auto& c : cases) {
    ASSERT_TRUE(wrk_seek(c.distance, c.origin, file));
    char byte = 0;
    ASSERT_TRUE(wrk_read(&byte, 1, nullptr, file));
    EXPECT_EQ(byte, c.want);
  }
  // An unknown origin and a target before the start of the file are both refused.
  EXPECT_FALSE(wrk_seek(0, 3, file));
  EXPECT_FALSE(wrk_seek(-100, WRK_SEEK_SET, file));
  wrk_close(file);
}

TEST_F(WrkFileTest, FailuresWithoutAFile) {
  char byte;
  // Starts non-zero to show that a failed read resets the count.
  uint32_t got = 7;
  EXPECT_FALSE(wrk_read(&byte, 1, &got, nullptr));
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(wrk_write(&byte, 1, nullptr, nullptr));
  EXPECT_FALSE(wrk_seek(0, WRK_SEEK_SET, nullptr));
  EXPECT_FALSE(wrk_rewind(nullptr));
  wrk_close(nullptr);
  EXPECT_EQ(wrk_open(nullptr, WRK_READ), nullptr);
  EXPECT_FALSE(wrk_file_exists(nullptr));
}

TEST_F(WrkFileTest, WriteToReadOnlyFileFails) {
  const std::string p = path("ro");
  write_text(p, "abc");
  wrk_file* file = wrk_open(p.c_str(), WRK_READ);
  ASSERT_NE(file, nullptr);
  uint32_t put = 9;
  EXPECT_FALSE(wrk_write("x", 1, &put, file));
  EXPECT_EQ(put, 0u);
  wrk_close(file);
}

TEST_F(WrkFileTest, FoldersNeverCountAsFiles) {
  EXPECT_FALSE(wrk_file_exists(dir.c_str()));
  // On POSIX systems a plain fopen for reading can succeed on a folder, so WRK_READ is worth
  // testing as well as the writing modes.
  for (int mode : {WRK_READ, WRK_READ_WRITE, WRK_WRITE, WRK_APPEND}) EXPECT_EQ(wrk_open(dir.c_str(), mode), nullptr);
  EXPECT_TRUE(wrk_mkdir(path("sub").c_str()));
  EXPECT_FALSE(wrk_mkdir(path("sub").c_str())) << "already there";
  // Parent folders are not created along the way.
  EXPECT_FALSE(wrk_mkdir(path("no/parent").c_str()));
  EXPECT_FALSE(wrk_file_exists(path("sub").c_str()));
}

// Line readers over an open file, each given the same texts with every kind of line end.
struct line_case {
  const char* text;
  std::vector<std::string> lines;
};
// A run of CR and LF after a line counts as one end, so "a\r\n\r\nb" yields no empty line in
// between. A line end at the very start does yield an empty first line.
const line_case line_cases[] = {
    {"a\r\nb\r\n", {"a", "b"}},
    {"a\nb", {"a", "b"}},
    {"a\rb\r", {"a", "b"}},
    {"a\r\n\r\nb", {"a", "b"}},
    {"\nx", {"", "x"}},
};

TEST_F(WrkFileTest, LineReadersOverOpenFiles) {
  const std::string p = path("lines");
  for (const auto& c : line_cases) {
    write_text(p, c.text);
    wrk_file* file = wrk_open(p.c_str(), WRK_READ);
    ASSERT_NE(file, nullptr);
    char buffer[16];
    for (const auto& want : c.lines) {
      // The buffer readers count the terminating null, so "a" returns 2; read_line_string below
      // returns 1 for the same line.
      EXPECT_EQ(read_line(file, buffer, sizeof buffer), int32_t(want.size() + 1));
      EXPECT_EQ(buffer, want);
    }
    // The first loop has used up the file, so the second reader needs a fresh start.
    ASSERT_TRUE(wrk_rewind(file));
    std::string line;
    for (const auto& want : c.lines) {
      EXPECT_EQ(read_line_string(file, line), want.size());
      EXPECT_EQ(line, want);
    }
    wrk_close(file);

    FILE* stream = fopen(p.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    for (const auto& want : c.lines) {
      EXPECT_EQ(read_line_stdio(stream, buffer, sizeof buffer), int32_t(want.size() + 1));
      EXPECT_EQ(buffer, want);
    }
    fclose(stream);
  }
}

TEST_F(WrkFileTest, BoundedLineReaderSplitsLongLines) {
  const std::string p = path("long");
  write_text(p, "abcdefg\nh");
  wrk_file* file = wrk_open(p.c_str(), WRK_READ);
  ASSERT_NE(file, nullptr);
  // Room for three characters and the null, so "abcdefg" arrives as "abc", "def" and "g".
  char buffer[4];
  EXPECT_EQ(read_line(file, buffer, 4), 4);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(read_line(file, buffer, 4), 4);
  EXPECT_STREQ(buffer, "def");
  // A size of 1 fits only the null: nothing is consumed, and the next call still finds "g".
  EXPECT_EQ(read_line(file, buffer, 1), 1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(read_line(file, buffer, 4), 2);
  EXPECT_STREQ(buffer, "g");
  EXPECT_EQ(read_line(file, buffer, 4), 2);
  EXPECT_STREQ(buffer, "h");
  EXPECT_TRUE(file->eof);
  std::string line = "stale";
  // At the end of the file the string is emptied, so a caller does not keep the previous line.
  EXPECT_EQ(read_line_string(file, line), 0u);
  EXPECT_EQ(line, "");
  wrk_close(file);
}

TEST(WrkText, ReadTextLine) {
  std::string line;
  const char* text = "a\r\n\r\nb";
  const char* next = read_text_line(text, line);
  EXPECT_EQ(line, "a");
  // The result points past the whole run of line ends, at index 5 where "b" stands. Null means
  // that no text is left.
  ASSERT_EQ(next, text + 5);
  EXPECT_EQ(read_text_line(next, line), nullptr);
  EXPECT_EQ(line, "b");

  // A final line end does not announce one more empty line.
  EXPECT_EQ(read_text_line("a\n", line), nullptr);
  EXPECT_EQ(line, "a");
  const char* cr_only = "a\rb";
  EXPECT_EQ(read_text_line(cr_only, line), cr_only + 2);
  EXPECT_EQ(line, "a");

  const char* empty_first = "\nx";
  EXPECT_EQ(read_text_line(empty_first, line), empty_first + 1);
  EXPECT_EQ(line, "");
  EXPECT_EQ(read_text_line("", line), nullptr);
  EXPECT_EQ(line, "");
}

TEST(WrkText, SplitFirstWord) {
  std::string word = "old", rest = "old";
  // Without a word, both outputs keep their old values.
  EXPECT_FALSE(split_first_word(" \t ", word, rest));
  EXPECT_FALSE(split_first_word("", word, rest));
  EXPECT_EQ(word, "old");
  EXPECT_EQ(rest, "old");

  // Leading blanks are dropped, but the rest keeps its own. CR and LF do not separate words, so
  // "a\r\nb" stays whole.
  const struct {
    const char* line;
    const char* word;
    const char* rest;
  } cases[] = {
      {"12 file.m2v", "12", " file.m2v"},
      {"\t 340\tb.m2v \r", "340", "\tb.m2v \r"},
      {"videos/", "videos/", ""},
      {"a\r\nb c", "a\r\nb", " c"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(split_first_word(c.line, word, rest)) << c.line;
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(rest, c.rest);
  }
}

TEST(WrkText, GetPathDirectory) {
  // Both slash kinds count and the last one stays in the folder. A lone "/" is reported as not
  // found.
  const struct {
    const char* path;
    bool found;
    const char* folder;
  } cases[] = {
      {"C:\\v\\a.m2v", true, "C:\\v\\"}, {"a/b", true, "a/"},  {"/x/y/z.txt", true, "/x/y/"},
      {"a.m2v", false, "unchanged"},     {"/", false, "unchanged"}, {"", false, "unchanged"},
  };
  for (const auto& c : cases) {
    std::string folder = "unchanged";
    EXPECT_EQ(get_path_directory(c.path, folder), c.found) << c.path;
    EXPECT_EQ(folder, c.folder) << c.path;
  }
}

TEST(WrkText, ItoaBounded) {
  // At most size - 2 of the last digits are kept, as one place is for the null and one for a sign,
  // even when the value is positive: 12345 with size 4 gives "45", and -12345 gives "-45".
  const struct {
    int32_t value;
    size_t size;
    const char* want;
  } cases[] = {
      {7, 3, "7"},         {12345, 3, "5"},   {12345, 4, "45"},   {-12345, 4, "-45"},
      {0, 3, "0"},         {INT32_MIN, 12, "-2147483648"},        {INT32_MAX, 12, "2147483647"},
      {123, 8, "123"},
  };
  for (const auto& c : cases) {
    char buffer[16];
    memset(buffer, 'X', sizeof buffer);
    itoa_bounded(c.value, buffer, c.size);
    EXPECT_STREQ(buffer, c.want) << c.value << " size " << c.size;
    EXPECT_LE(strlen(buffer) + 1, c.size);
  }
  char untouched[4] = "ab";
  // Size 2 leaves no place for a digit, so nothing is written.
  itoa_bounded(5, untouched, 2);
  EXPECT_STREQ(untouched, "ab");
}

TEST(WrkText, FirstWordSpan) {
  const char* text = "  word rest";
  const char* start = text;
  int32_t length = -1;
  EXPECT_TRUE(first_word_span(text, &start, &length));
  EXPECT_EQ(start, text + 2);
  EXPECT_EQ(length, 4);
  // Unlike split_first_word, a failure here overwrites the outputs, with null and 0.
  EXPECT_FALSE(first_word_span(" \t", &start, &length));
  EXPECT_EQ(start, nullptr);
  EXPECT_EQ(length, 0);
}

}  // namespace
