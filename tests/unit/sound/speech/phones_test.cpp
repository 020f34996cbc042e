// Phones and elements: the element table's layout, the phone set, longest matching, stress marks
// and the length a phone string is read to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/speech/elements.h"
#include "sound/speech/phones.h"
#include "sound/speech/tqsynth.h"
#include "support/log_capture.h"

namespace {

using tqsynth::g_elements;

// Both durations matter to the phone tests below: they expect an element to last the mean of the
// two, rounded down. E with 8 and 4 gives 6 frames, EE with 11 and 7 gives 9.
struct element_row {
  const char* name;
  int rank, duration, duration_alt;
  bool vowel;
};

// Names, ranks and durations of the 69 elements, in table order.
const element_row kElementRows[] = {
    {"END", 31, 5, 5, false}, {"Q", 29, 6, 6, false},   {"P", 23, 8, 8, false},   {"PY", 29, 1, 1, false},
    {"PZ", 23, 2, 2, false},  {"T", 23, 6, 6, false},   {"TY", 29, 1, 1, false},  {"TZ", 23, 2, 2, false},
    {"K", 23, 8, 8, false},   {"KY", 29, 1, 1, false},  {"KZ", 23, 4, 4, false},  {"B", 26, 12, 12, false},
    {"BY", 29, 1, 1, false},  {"BZ", 26, 0, 0, false},  {"D", 26, 8, 8, false},   {"DY", 29, 1, 1, false},
    {"DZ", 26, 1, 1, false},  {"G", 26, 12, 12, false}, {"GY", 29, 1, 1, false},  {"GZ", 26, 2, 2, false},
    {"M", 15, 8, 8, false},   {"N", 15, 8, 8, false},   {"NG", 15, 8, 8, false},  {"F", 18, 12, 12, false},
    {"TH", 18, 15, 15, false}, {"S", 18, 12, 12, false}, {"SH", 18, 12, 12, false}, {"X", 18, 12, 12, false},
    {"H", 9, 10, 10, false},  {"V", 20, 4, 4, false},   {"QQ", 30, 0, 0, false},  {"DH", 20, 4, 4, false},
    {"DI", 20, 4, 4, false},  {"Z", 20, 4, 4, false},   {"ZZ", 20, 4, 4, false},  {"ZH", 20, 4, 4, false},
    {"CH", 23, 4, 4, false},  {"CI", 18, 8, 8, false},  {"J", 26, 4, 4, false},   {"JY", 20, 3, 3, false},
    {"L", 11, 8, 8, false},   {"LL", 11, 8, 8, false},  {"RX", 10, 10, 10, false}, {"R", 10, 11, 11, false},
    {"W", 10, 8, 8, false},   {"Y", 10, 7, 7, false},   {"I", 2, 8, 6, true},     {"E", 2, 8, 4, true},
    {"AA", 2, 10, 5, true},   {"U", 2, 9, 6, true},     {"O", 2, 9, 6, true},     {"OO", 2, 6, 4, true},
    {"A", 2, 4, 4, true},     {"EE", 2, 11, 7, true},   {"ER", 2, 16, 16, true},  {"AR", 2, 15, 15, true},
    {"AW", 2, 16, 10, true},  {"UU", 2, 14, 9, true},   {"AI", 2, 9, 6, true},    {"IE", 2, 9, 6, true},
    {"OI", 2, 9, 6, true},    {"OU", 2, 9, 6, true},    {"OV", 2, 8, 6, true},    {"OA", 2, 9, 6, true},
    {"IA", 2, 9, 6, true},    {"IB", 2, 8, 6, true},    {"AIR", 2, 9, 6, true},   {"OOR", 2, 9, 6, true},
    {"OR", 2, 9, 6, true},
};
// The loop below indexes the rows by element number, so a table that grows or shrinks without this
// list stops the build instead of reading past the end.
static_assert(std::size(kElementRows) == tqsynth::g_element_count);

TEST(SpeechElements, NamesRanksDurationsAndVowelsInTableOrder) {
  for (int i = 0; i < tqsynth::g_element_count; ++i) {
    const auto& row = kElementRows[i];
    const tqsynth::element& e = g_elements[i];
    EXPECT_STREQ(e.name, row.name) << i;
    EXPECT_EQ(e.rank, row.rank) << row.name;
    EXPECT_EQ(e.duration, row.duration) << row.name;
    EXPECT_EQ(e.duration_alt, row.duration_alt) << row.name;
    EXPECT_EQ(e.is_vowel(), row.vowel) << row.name;
    // Compares addresses, so the lookup has to return the table's own entry. Two elements with the
    // same name would fail here, because one name can lead to only one of them.
    EXPECT_EQ(tqsynth::find_element(row.name), &e);
  }
  // "X" is an element, so this also shows that the whole name has to match and not just its start.
  EXPECT_EQ(tqsynth::find_element("XX"), nullptr);
}

struct track_row {
  float steady, fixed;
  int proportion, external, internal;
};

// The ASSERTs leave only this helper, so the calling test goes on to its next element after a
// failure. The size check has to come before the loop, which indexes `rows` up to track_count.
void expect_tracks(const char* name, const std::vector<track_row>& rows) {
  const tqsynth::element* e = tqsynth::find_element(name);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(rows.size(), std::size_t(tqsynth::track_count));
  for (int j = 0; j < tqsynth::track_count; ++j) {
    const auto& t = e->tracks[j];
    EXPECT_FLOAT_EQ(t.steady, rows[j].steady) << name << " track " << j;
    EXPECT_FLOAT_EQ(t.fixed, rows[j].fixed) << name << " track " << j;
    EXPECT_EQ(t.proportion, rows[j].proportion) << name << " track " << j;
    EXPECT_EQ(t.external_duration, rows[j].external) << name << " track " << j;
    EXPECT_EQ(t.internal_duration, rows[j].internal) << name << " track " << j;
  }
}

TEST(SpeechElements, TheFourReferenceRows) {
  // Rows that recur within an element are named once. Each of the four lists below comes to 19
  // rows, one per track in track order, so adding or dropping a name shifts every track after it.
  const track_row fade = {-30, -10.5f, 100, 3, 0}, cut = {-30, 0, 100, 3, 0}, off = {0, 0, 50, 0, 0};
  expect_tracks("END", {{270, 135, 50, 3, 3}, {490, 0, 100, 0, 0}, {1480, 0, 100, 0, 0}, {2500, 0, 100, 0, 0},
                        {60, 0, 100, 0, 0}, {90, 0, 100, 0, 0}, {150, 0, 100, 0, 0}, fade, fade, fade, fade, fade,
                        cut, cut, cut, off, off, off, off});
  // m_off differs from `off` only in its external duration, 2 instead of 0, so the two cannot be
  // swapped.
  const track_row m_quiet = {-30, 0, 100, 3, 0}, m_voice = {62, 31, 50, 2, 0}, m_off = {0, 0, 50, 2, 0};
  expect_tracks("M", {{360, 360, 0, 3, 0}, {480, 480, 0, 3, 0}, {1000, 350, 50, 3, 0}, {2200, 0, 100, 5, 0},
                      {40, 20, 50, 3, 0}, {175, 87, 50, 3, 0}, {120, 0, 100, 5, 0}, {42, 21, 50, 3, 0},
                      {26, -10, 100, 3, 0}, {30, -10, 100, 3, 0}, {33, -10, 100, 3, 0}, {-30, -10, 100, 3, 0},
                      m_quiet, m_quiet, m_quiet, m_voice, m_voice, m_off, m_off});
  const track_row s_quiet = {-30, 0, 100, 0, 0}, s_mid = {28, 0, 100, 0, 0};
  expect_tracks("S", {{270, 135, 50, 0, 0}, {400, 170, 50, 3, 2}, {1720, 950, 50, 3, 2}, {2620, 0, 100, 3, 2},
                      {200, 100, 50, 3, 2}, {96, 48, 50, 3, 2}, {220, 0, 100, 3, 2}, s_quiet, s_quiet, s_mid, s_mid,
                      {40.25f, 0, 100, 0, 0}, s_quiet, s_quiet, s_quiet, off, off, {32, 16, 50, 0, 0},
                      {60, 30, 50, 0, 0}});
  const track_row a_loud = {50.75f, 24.5f, 50, 4, 4}, a_quiet = {-30, -15, 50, 4, 4};
  expect_tracks("A", {{270, 135, 50, 0, 0}, {490, 230, 50, 4, 4}, {1480, 710, 50, 4, 4}, {2500, 1220, 50, 4, 4},
                      {60, 30, 50, 4, 4}, {90, 45, 50, 4, 4}, {150, 75, 50, 4, 4}, {-30, 0, 100, 4, 4}, a_loud,
                      a_loud, {33.25f, 17.5f, 50, 4, 4}, {26.25f, 14, 50, 4, 4}, a_quiet, a_quiet, a_quiet,
                      {62, 31, 50, 0, 0}, {16, 8, 50, 0, 0}, off, off});
}

// (element name, frames, stress) per element of a phone string.
struct spoken {
  std::string name;
  int frames, stress;
  // Lets EXPECT_EQ compare whole vectors of elements. The operator below makes a mismatch
  // readable, as in "E/6/3".
  bool operator==(const spoken&) const = default;
};
std::ostream& operator<<(std::ostream& out, const spoken& s) {
  return out << s.name << "/" << s.frames << "/" << s.stress;
}

// The synthesiser is a set of free functions whose settings outlive a call, so it is reset on both
// sides of a test to keep one test from affecting the next.
class SpeechPhones : public ::testing::Test {
 protected:
  void SetUp() override { tqsynth::reset(); }
  void TearDown() override { tqsynth::reset(); }

  // Decodes the output of phone_to_elm, three bytes per element: index into g_elements, frames,
  // stress. "e" gives 47, 6, 0. A negative `len` means the whole string, while 0 is passed on as a
  // real length of zero. `total` receives the returned frame count, which covers all elements
  // together.
  static std::vector<spoken> elements_of(const std::string& phones, int len = -1, Uint32* total = nullptr) {
    std::vector<Uint8> bytes;
    const Uint32 frames = tqsynth::phone_to_elm(phones.c_str(), len < 0 ? int(phones.size()) : len, bytes);
    if (total) *total = frames;
    std::vector<spoken> out;
    // Adding to `i` instead of subtracting from size() keeps the test right for an empty vector,
    // where an unsigned size() - 2 would wrap round.
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
      out.push_back({g_elements[bytes[i]].name, bytes[i + 1], bytes[i + 2]});
    return out;
  }
  static std::vector<std::string> names_of(const std::string& phones) {
    std::vector<std::string> names;
    for (const spoken& s : elements_of(phones)) names.push_back(s.name);
    return names;
  }
};

struct phone_case {
  const char* phone;
  std::vector<std::string> elements;
};

TEST_F(SpeechPhones, EveryPhoneOfTheSetGivesItsElements) {
  const phone_case cases[] = {
      {" ", {"Q"}},          {"p", {"P", "PY", "PZ"}},  {"t", {"T", "TY", "TZ"}},  {"k", {"K", "KY", "KZ"}},
      {"b", {"B", "BY", "BZ"}}, {"d", {"D", "DY", "DZ"}}, {"g", {"G", "GY", "GZ"}}, {"m", {"M"}},
      {"n", {"N"}},          {"N", {"NG"}},             {"f", {"F"}},              {"T", {"TH"}},
      {"s", {"S"}},          {"S", {"SH"}},             {"h", {"H"}},              {"v", {"V", "QQ", "V"}},
      {"D", {"DH", "QQ", "DI"}}, {"z", {"Z", "QQ", "ZZ"}}, {"Z", {"ZH", "QQ", "ZH"}}, {"tS", {"CH", "CI"}},
      {"dZ", {"J", "JY", "QQ", "JY"}}, {"l", {"L"}},    {"r", {"R"}},              {"rr", {"R", "QQ", "R"}},
      {"R", {"RX"}},         {"w", {"W"}},              {"x", {"X"}},              {"%", {"QQ"}},
      {"j", {"Y"}},          {"I", {"I"}},              {"e", {"E"}},              {"&", {"AA"}},
      {"V", {"U"}},          {"0", {"O"}},              {"U", {"OO"}},             {"@", {"A"}},
      {"i", {"EE"}},         {"3", {"ER"}},             {"A", {"AR"}},             {"O", {"AW"}},
      {"u", {"UU"}},         {"o", {"OI"}},             {"eI", {"AI", "I"}},       {"aI", {"IE", "I"}},
      {"oI", {"OI", "I"}},   {"aU", {"OU", "OV"}},      {"@U", {"OA", "OV"}},      {"I@", {"IA", "IB"}},
      {"e@", {"AIR", "IB"}}, {"U@", {"OOR", "IB"}},     {"O@", {"OR", "IB"}},      {"oU", {"OI", "OV"}},
  };
  // A row lost in an edit fails here instead of silently leaving a phone untested.
  EXPECT_EQ(std::size(cases), 52u);
  for (const auto& c : cases) EXPECT_EQ(names_of(c.phone), c.elements) << "'" << c.phone << "'";
}

TEST_F(SpeechPhones, LongestMatchWithoutBacktracking) {
  EXPECT_EQ(names_of("tS"), (std::vector<std::string>{"CH", "CI"}));
  // No phone starts with "tx", so the match falls back to "t", and the "x" is kept as the start of
  // the next phone. In "rrr" the first two letters go together as "rr" and the third stands alone.
  EXPECT_EQ(names_of("tx"), (std::vector<std::string>{"T", "TY", "TZ", "X"}));
  EXPECT_EQ(names_of("rrr"), (std::vector<std::string>{"R", "QQ", "R", "R"}));
}

// "a" only begins longer phones such as "aI" and "aU" and has no elements itself. When "x" does
// not continue it, both characters are lost, although "x" alone would give X.
TEST_F(SpeechPhones, APrefixThatIsNoPhoneIsDroppedWithTheCharacterAfterIt) {
  // This fixture installs no log capture, so the test needs its own, in place before the
  // conversion that logs the message.
  test_log::log_capture capture(plog::debug);
  // Starts at 1 so that the zero expected below must have been written by the call.
  Uint32 total = 1;
  EXPECT_TRUE(elements_of("ax", -1, &total).empty());
  EXPECT_EQ(total, 0u);
  EXPECT_TRUE(test_log::logged("Ignoring x in 'ax'"));
  EXPECT_EQ(names_of("a"), std::vector<std::string>{}) << "a prefix at the end of the text";
}

TEST_F(SpeechPhones, StressHoldsUntilTheNextMarkAndEachPhraseStartsUnstressed) {
  // A mark affects only what follows it and gives no element itself: K, KY and KZ stay at 0, and E
  // after the mark has 3.
  EXPECT_EQ(elements_of("k'e"),
            (std::vector<spoken>{{"K", 8, 0}, {"KY", 1, 0}, {"KZ", 4, 0}, {"E", 6, 3}}));
  // The marks ' , + set stress 3, 2 and 1, while "-" leaves it alone, so M keeps the 3 of the E
  // before it.
  EXPECT_EQ(elements_of("'e-m,i+@"),
            (std::vector<spoken>{{"E", 6, 3}, {"M", 8, 3}, {"EE", 9, 2}, {"A", 4, 1}}));
  // The call before this one ended at stress 1, so the 0 here shows that nothing is carried over.
  // E lasts 6 frames with or without stress.
  EXPECT_EQ(elements_of("e"), (std::vector<spoken>{{"E", 6, 0}}));
}

TEST_F(SpeechPhones, BlanksArePausesOfSixFrames) {
  Uint32 total = 0;
  // Blanks in a row are not merged: three of them give three Q elements, 3 x 6 = 18 frames.
  EXPECT_EQ(elements_of("   ", -1, &total), (std::vector<spoken>(3, spoken{"Q", 6, 0})));
  EXPECT_EQ(total, 18u);
}

TEST_F(SpeechPhones, TheGivenLengthEndsTheText) {
  // The array has no terminating zero, so only the length stops the reader. Had it gone on to the
  // "S", the result would be CH and CI with 4 + 8 = 12 frames, not the 9 of T, TY and TZ.
  const char unterminated[2] = {'t', 'S'};
  std::vector<Uint8> bytes;
  EXPECT_EQ(tqsynth::phone_to_elm(unterminated, 1, bytes), 6u + 1 + 2) << "'t' alone: the 'S' after it is not read";
  EXPECT_EQ(bytes.size(), 9u);
  bytes.clear();
  // One M lasts 8 frames. Reading on past the zero byte to the second "m" would give 16.
  EXPECT_EQ(tqsynth::phone_to_elm("m\0m", 3, bytes), 8u) << "a zero byte ends the text too";
  EXPECT_EQ(tqsynth::phone_to_elm("mmm", 0, bytes), 0u);
}

// Looking up a text reorders the trie: a matched node moves to the head of its siblings. "a" is
// still first after the inserts, and the match of "bcd" brings "b" to the front. Matching
// therefore changes the trie, though not which phones it finds.
TEST_F(SpeechPhones, TrieMovesFoundNodesToTheFront) {
  tqsynth::phone_trie trie;
  tqsynth::trie_insert(trie, "a", {1, 10});
  tqsynth::trie_insert(trie, "b", {1, 11});
  tqsynth::trie_insert(trie, "bc", {1, 12});
  EXPECT_EQ(trie.root->character, 'a');
  const char* text = "bcd";
  const char* cursor = text;
  const Uint8* value = tqsynth::trie_match(trie, &cursor, text + 3);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value[1], 12);
  EXPECT_EQ(cursor, text + 2) << "stops before the first character not found";
  EXPECT_EQ(trie.root->character, 'b');
  // trie_match has advanced the cursor, so it must be set back before the second match. With the
  // limit after one character only "b" can be seen, and its value 11 is returned although "bc" is
  // in the trie.
  cursor = text;
  value = tqsynth::trie_match(trie, &cursor, text + 1);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value[1], 11) << "the end of the text ends the match";
}

}  // namespace
