// The scoreboard interface (refusals, blanking, the convenience operations, the digit-storing rule)
// and the drawn scoreboards: the overlay scoreboard against pictures worked out from the picture
// files in both layouts, the panel scoreboards' places, the bezel's codes and the null scoreboard's
// shared countdown.
#include "scoreboard/scoreboard.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <vector>

#include "unit/video/drawing_fixture.h"
#include "scoreboard/drawn_scoreboards.h"
#include "scoreboard/led_drawing.h"
#include "video/overlay.h"
#include "video/pictures.h"
#include "scoreboard/scoreboard_collection.h"
#include "video/video_flags.h"
#include "video/video_settings.h"

namespace {

using namespace video;

// Deletes a scoreboard made by a Create at the end of a test.
struct owned {
  IScoreboard* board;
  explicit owned(IScoreboard* b) : board(b) {}
  ~owned() {
    if (board) board->DeleteInstance();
  }
  IScoreboard* operator->() const { return board; }
};

std::vector<Uint32> digits_of(IScoreboard* board) {
  std::vector<Uint32> out;
  for (int p = 0; p < IScoreboard::digit_count; ++p) {
    // 99 is no digit code, so a GetDigit that leaves the value alone stands out in the comparison.
    Uint32 v = 99;
    EXPECT_TRUE(board->GetDigit(&v, p));
    out.push_back(v);
  }
  return out;
}

// A scoreboard that records what reaches it and refuses from a chosen position on.
class probe_board : public IScoreboard {
 public:
  // Positions end at 15, so the default of 99 refuses nothing.
  explicit probe_board(int refuse_from = 99) : refuse_from_(refuse_from) {}
  void Invalidate() override {}
  bool Repaint() override { return false; }
  bool ChangeVisibility(bool) override { return false; }
  bool IsRepaintNeeded() override { return false; }
  void DeleteInstance() override {
    ++deletions;
    delete this;
  }
  bool is_ok() const { return ok; }
  // The counters are static because tests read them after the board has deleted itself. They are
  // shared by all probe boards, and SetUp resets them for each test.
  static inline int deletions = 0;
  static inline std::vector<int> stored;

 protected:
  // A refused position is not recorded, so stored lists exactly the digits that were accepted, in
  // order of arrival.
  bool DoUpdateDigit(Uint32 value, int position) override {
    if (position >= refuse_from_) return false;
    stored.push_back(position);
    digits[position] = value;
    return true;
  }

 private:
  int refuse_from_;
};

class ScoreboardTest : public video_test::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    probe_board::deletions = 0;
    probe_board::stored.clear();
  }
};

// Until Init has succeeded, UpdateDigit refuses before it reaches DoUpdateDigit, and GetDigit
// leaves its output alone. ClearAndDelete still deletes the board, although its blanks are refused
// too.
TEST_F(ScoreboardTest, BeforeInitEveryDigitIsRefused) {
  auto* board = new probe_board;
  Uint32 v = 7;
  EXPECT_FALSE(board->UpdateDigit(1, 0));
  EXPECT_FALSE(board->GetDigit(&v, 0));
  EXPECT_EQ(v, 7u);
  EXPECT_TRUE(probe_board::stored.empty());
  board->ClearAndDelete();  // nothing stored on the way out
  EXPECT_TRUE(probe_board::stored.empty());
  EXPECT_EQ(probe_board::deletions, 1);
}

TEST_F(ScoreboardTest, InitBlanksAllSixteenAndStopsAtTheFirstRefusal) {
  auto* board = new probe_board;
  ASSERT_TRUE(board->Init());
  EXPECT_EQ(probe_board::stored.size(), 16u);
  EXPECT_EQ(digits_of(board), std::vector<Uint32>(16, 15));
  board->DeleteInstance();

  probe_board::stored.clear();
  // This board accepts positions 0 to 3 and refuses 4, so Init gives up there and leaves the board
  // not ok. It still has to be deleted by its owner.
  auto* refusing = new probe_board(4);
  EXPECT_FALSE(refusing->Init());
  EXPECT_EQ(probe_board::stored, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(refusing->is_ok());
  refusing->DeleteInstance();
}

// The lambdas in the table capture nothing, which is what lets them convert to this plain function
// pointer.
struct refusal_case {
  const char* what;
  bool (*call)(IScoreboard&);
};

// Each case has one argument just outside its range and keeps the others valid, so a refusal can
// be put down to that argument. Code 16, for instance, goes to position 15, which exists.
TEST_F(ScoreboardTest, OutOfRangeArgumentsAreRefusedAndStoreNothing) {
  const refusal_case cases[] = {
      {"position 16", [](IScoreboard& b) { return b.UpdateDigit(0, 16); }},
      {"position -1", [](IScoreboard& b) { return b.UpdateDigit(0, -1); }},
      {"code 16", [](IScoreboard& b) { return b.UpdateDigit(16, 15); }},
      {"score digit 6", [](IScoreboard& b) { return b.UpdatePlayerScore(6, 3, 0); }},
      {"score player 2", [](IScoreboard& b) { return b.UpdatePlayerScore(0, 3, 2); }},
      {"lives player 2", [](IScoreboard& b) { return b.UpdatePlayerLives(3, 2); }},
      {"credit digit 2", [](IScoreboard& b) { return b.UpdateCredits(2, 3); }},
      {"get position 16", [](IScoreboard& b) {
         Uint32 v;
         return b.GetDigit(&v, 16);
       }},
  };
  auto* board = new probe_board;
  ASSERT_TRUE(board->Init());
  // Drops the sixteen blanks of Init, so that anything found in the list afterwards was let
  // through by a refusal case.
  probe_board::stored.clear();
  for (const refusal_case& c : cases) EXPECT_FALSE(c.call(*board)) << c.what;
  EXPECT_TRUE(probe_board::stored.empty());
  board->DeleteInstance();
}

// The sixteen positions are laid out as six score digits for each player, then two lives digits,
// then two credit digits. Score digit 1 of player 1 lands on 6 + 1 = 7, the lives of player 1 on
// 12 + 1 = 13, and credit digit 0 on 14. Positions not written keep the blank code 15.
TEST_F(ScoreboardTest, ConvenienceOperationsReachTheirPositions) {
  auto* board = new probe_board;
  ASSERT_TRUE(board->Init());
  EXPECT_TRUE(board->UpdatePlayerScore(5, 1, 0));
  EXPECT_TRUE(board->UpdatePlayerScore(1, 2, 1));
  EXPECT_TRUE(board->UpdatePlayerLives(3, 1));
  EXPECT_TRUE(board->UpdateCredits(0, 4));
  std::vector<Uint32> expected(16, 15);
  expected[5] = 1, expected[7] = 2, expected[13] = 3, expected[14] = 4;
  EXPECT_EQ(digits_of(board), expected);
  board->DeleteInstance();
}

// The drawn scoreboards' rule, one store after another on one position.
struct store_case {
  const char* name;
  Uint8 mode;
  int position;
  std::vector<Uint32> stores;
  std::vector<Uint32> held;      // the code held after each store
  std::vector<bool> repaint;     // whether that store asked for a repaint
};

// GoogleTest finds this by its name and argument types, and prints the case name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const store_case& c, std::ostream* os) { *os << c.name; }

class DigitStoring : public ScoreboardTest, public ::testing::WithParamInterface<store_case> {};

// Plays the stores of one case in order on a fresh overlay board. At position 8, for example, 12
// is held as 12, a following 14 turns it into the combined code 16, and further 12s or 14s leave
// 16 in place without a repaint. A 7 then replaces it and asks for one.
TEST_P(DigitStoring, CodesCombineAndAskForRepaints) {
  const store_case& c = GetParam();
  set_up_display();
  owned drawn(create_scoreboard(SCOREBOARD_KIND_OVERLAY, nullptr, false, c.mode, 0));
  for (std::size_t i = 0; i < c.stores.size(); ++i) {
    // Without this repaint, a request left by the previous store, or by the blanks of Init, would
    // hide whether the current store made its own.
    drawn->Repaint();  // clean
    ASSERT_TRUE(drawn->UpdateDigit(c.stores[i], c.position));
    Uint32 v = 0;
    drawn->GetDigit(&v, c.position);
    EXPECT_EQ(v, c.held[i]) << "store " << i;
    EXPECT_EQ(drawn->IsRepaintNeeded(), bool(c.repaint[i])) << "store " << i;
  }
}

// Combining is expected at positions 6, 8 and 11 but not at 2. Repeating code 12 asks for a
// repaint only with the mode set, and then at positions 3 and 13 but not at 2. The case names
// become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rule, DigitStoring,
    ::testing::Values(
        store_case{"HThenPCombine", 0, 8, {12, 14, 12, 14, 7}, {12, 16, 16, 16, 7}, {true, true, false, false, true}},
        store_case{"PThenHCombine", 0, 11, {14, 12, 3}, {14, 16, 3}, {true, true, true}},
        store_case{"FirstPlayerDoesNotCombine", 0, 2, {12, 14}, {12, 14}, {true, true}},
        store_case{"SameCodeNoRepaint", 0, 4, {5, 5}, {5, 5}, {true, false}},
        store_case{"ModeRepaintsHAtPlaceThree", 1, 3, {12, 12}, {12, 12}, {true, true}},
        store_case{"NoModeNoRepeatAtPlaceThree", 0, 3, {12, 12}, {12, 12}, {true, false}},
        store_case{"ModeRepaintsHAtLives", 1, 13, {12, 12}, {12, 12}, {true, true}},
        store_case{"ModeOnlyAtItsPlaces", 1, 2, {12, 12}, {12, 12}, {true, false}},
        store_case{"CombiningHoldsWithAMode", 1, 6, {12, 14}, {12, 16}, {true, true}}),
    [](const ::testing::TestParamInfo<store_case>& info) { return std::string(info.param.name); });


// The overlay scoreboard's whole picture, in both layouts, full and time-only.
struct overlay_case {
  const char* name;
  bool original, time_only;
  int strip_mode;
};

void PrintTo(const overlay_case& c, std::ostream* os) { *os << c.name; }

class OverlayBoard : public ScoreboardTest, public ::testing::WithParamInterface<overlay_case> {};

// Compares the whole overlay with a picture composed separately by the golden helpers, so a label
// or LED that is misplaced, missing or extra shows up as a difference.
TEST_P(OverlayBoard, DrawsItsLabelsAndLeds) {
  const overlay_case& c = GetParam();
  // The strip mode and the original-overlay settings are chosen before the display is set up and
  // the board is created.
  set_overlay_scoreboard_mode(c.strip_mode);
  if (c.original) set_original_overlay(true), set_sboverlaymono(true);  // as "-original_overlay" does
  set_up_display();
  owned board(OverlayScoreboard::Create(nullptr, c.time_only));
  // Besides plain digits the row holds the codes 10, 11 and 13, so the pictures beyond 9 are
  // compared as well.
  const std::vector<unsigned> digits = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10, 11, 3, 13, 0, 9};
  for (int p = 0; p < 16; ++p) ASSERT_TRUE(board->UpdateDigit(digits[std::size_t(p)], p));
  EXPECT_TRUE(board->Repaint());

  golden::overlay expected(320, 240);
  const golden::bmp_picture strip =
      golden::recoloured_strip(golden::asset(c.strip_mode == 1 ? "overlayleds1.bmp" : "overlayleds2.bmp"), c.original);
  golden::overlay_scoreboard(expected, digits, strip, c.original, c.time_only);
  EXPECT_EQ(differs_from(expected), "");
  EXPECT_TRUE(video_flag(VF_OVERLAY_OWNED));

  // Nothing new: nothing drawn. Invalidate: everything again, the same.
  SDL_FillRect(overlay_surface(), nullptr, 0);
  EXPECT_FALSE(board->Repaint());
  EXPECT_EQ(differs_from(golden::overlay(320, 240)), "");
  board->Invalidate();
  EXPECT_TRUE(board->Repaint());
  EXPECT_EQ(differs_from(expected), "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, OverlayBoard,
                         ::testing::Values(overlay_case{"Full", false, false, 2}, overlay_case{"FullStripOne", false, false, 1},
                                           overlay_case{"Original", true, false, 2},
                                           overlay_case{"TimeOnly", false, true, 2},
                                           overlay_case{"OriginalTimeOnly", true, true, 2}),
                         [](const ::testing::TestParamInfo<overlay_case>& info) { return std::string(info.param.name); });

class HiddenOverlayBoard : public ScoreboardTest, public ::testing::WithParamInterface<Uint8> {};

// A parallel-port or USB scoreboard shows the digits: the overlay scoreboard clears the overlay.
TEST_P(HiddenOverlayBoard, AHardwareScoreboardHidesItForGood) {
  // The board starts out hidden because of the scoreboard type. ChangeVisibility(true) does count
  // as a change and returns true, yet the next Repaint hides the board again and clears the
  // overlay, so the caller cannot force it to show.
  set_up_display();
  set_scoreboard_type(GetParam());
  owned board(OverlayScoreboard::Create(nullptr, false));
  // A colour other than the empty overlay's is needed here; otherwise a Repaint that did nothing
  // would pass as one that cleared.
  SDL_FillRect(overlay_surface(), nullptr, 0xFF112233);
  EXPECT_TRUE(board->Repaint());
  EXPECT_EQ(differs_from(golden::overlay(320, 240)), "");
  EXPECT_TRUE(board->ChangeVisibility(true));
  SDL_FillRect(overlay_surface(), nullptr, 0xFF112233);
  EXPECT_TRUE(board->Repaint());
  EXPECT_EQ(differs_from(golden::overlay(320, 240)), "") << "hidden again";
}

INSTANTIATE_TEST_SUITE_P(Types, HiddenOverlayBoard, ::testing::Values(Uint8(1), Uint8(2), Uint8(3)));

// A new overlay board counts as visible, so asking for true changes nothing and requests no
// repaint. Hiding it does request one, and that Repaint clears the overlay, including pixels the
// board did not draw.
TEST_F(ScoreboardTest, OverlayVisibilityChangesOnlyWhenItDiffers) {
  set_up_display();
  owned board(OverlayScoreboard::Create(nullptr, false));
  board->Repaint();
  EXPECT_FALSE(board->ChangeVisibility(true));
  EXPECT_FALSE(board->IsRepaintNeeded());
  EXPECT_TRUE(board->ChangeVisibility(false));
  EXPECT_TRUE(board->IsRepaintNeeded());
  SDL_FillRect(overlay_surface(), nullptr, 0xFF112233);
  EXPECT_TRUE(board->Repaint());
  EXPECT_EQ(differs_from(golden::overlay(320, 240)), "");
}

// Empty when the scoreboard panel equals the expected picture.
std::string panel_differs_from(const golden::overlay& expected) {
  SDL_Surface* panel = scoreboard_panel_surface();
  std::vector<uint32_t> words(std::size_t(panel->pitch / 4) * std::size_t(panel->h));
  std::memcpy(words.data(), panel->pixels, words.size() * 4);
  return golden::first_difference(expected, words, panel->pitch / 4);
}

struct panel_case {
  const char* name;
  bool time_only;
};

void PrintTo(const panel_case& c, std::ostream* os) { *os << c.name; }

class SoftwarePanel : public ScoreboardTest, public ::testing::WithParamInterface<panel_case> {};

TEST_P(SoftwarePanel, PlacesLabelsAndDigitsOnThePanel) {
  game.scoreboard = true;
  set_up_display();
  owned board(ImgScoreboard::Create(GetParam().time_only));
  std::vector<unsigned> codes(16);
  for (int p = 0; p < 16; ++p) {
    // Positions 0 to 9 get their own number, 10 and 11 get 0 and 1, and 12 to 15 get the codes 12
    // to 15. Neighbouring positions therefore differ, and swapped places would be noticed.
    codes[std::size_t(p)] = unsigned(p < 12 ? p % 10 : p);
    board->UpdateDigit(codes[std::size_t(p)], p);
  }
  ASSERT_TRUE(board->Repaint());
  golden::overlay expected(340, 480);
  golden::software_panel(expected, codes, GetParam().time_only);
  EXPECT_EQ(panel_differs_from(expected), "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, SoftwarePanel,
                         ::testing::Values(panel_case{"Full", false}, panel_case{"TimeOnly", true}),
                         [](const ::testing::TestParamInfo<panel_case>& info) { return std::string(info.param.name); });

// The LED count belongs to the drawing code, not to the board, so a direct draw_led call after the
// Repaint can reveal where the count stands.
TEST_F(ScoreboardTest, TheTimeOnlyPanelCountsTwoDigitsAsAWholeRedraw) {
  game.scoreboard = true;
  set_up_display();
  owned board(ImgScoreboard::Create(true));
  ASSERT_TRUE(board->Repaint());
  // Two digits made a complete redraw: the count stands at 1, so the next LED of a two-LED redraw
  // is the one that completes it again.
  EXPECT_FALSE(draw_led(0, 0, 0, 1));
}

// The bezel board translates two codes as it stores them: 13 becomes 16 and 11 becomes 17.
// GetDigit returns the translated code, so a caller does not read back what it wrote.
TEST_F(ScoreboardTest, TheBezelShowsElevenAndThirteenWithTheirOwnPictures) {
  game.scoreboard = true;
  set_up_display();
  owned board(BezelScoreboard::Create());
  board->Repaint();
  ASSERT_TRUE(board->UpdateDigit(13, 0));
  Uint32 v = 0;
  board->GetDigit(&v, 0);
  EXPECT_EQ(v, 16u);
  board->Repaint();
  // The incoming 13 is compared with the stored 16 before translation and so never matches.
  // Repeating a 13 costs a repaint each time, unlike repeating an ordinary digit.
  ASSERT_TRUE(board->UpdateDigit(13, 0));
  EXPECT_TRUE(board->IsRepaintNeeded()) << "compared with the picture code 16, so again";
  ASSERT_TRUE(board->UpdateDigit(11, 12));
  ASSERT_TRUE(board->UpdateDigit(7, 15));
  // 16 is valid only as a stored picture code; passed in from outside it is out of range and
  // refused.
  EXPECT_FALSE(board->UpdateDigit(16, 1));
  ASSERT_TRUE(board->Repaint());
  // Positions the test did not write still hold the blank 15 from Init, including position 1,
  // where the refused 16 must leave no trace.
  std::vector<unsigned> codes(16, 15);
  codes[0] = 16, codes[12] = 17, codes[15] = 7;
  golden::overlay expected(340, 480);
  golden::bezel_panel(expected, codes);
  EXPECT_EQ(panel_differs_from(expected), "");
}

// The countdown is shared by all null scoreboards: five answers from the first board and four from
// the second use up the nine, and then both say false. Asking is what consumes it, as no Repaint
// is called in between.
TEST_F(ScoreboardTest, NullScoreboardsShareNineRepaintsPerRun) {
  owned first(NullScoreboard::Create());
  owned second(NullScoreboard::Create());
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(first->IsRepaintNeeded()) << i;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(second->IsRepaintNeeded()) << i;
  EXPECT_FALSE(first->IsRepaintNeeded());
  EXPECT_FALSE(second->IsRepaintNeeded());
  EXPECT_FALSE(first->Repaint());
  ASSERT_TRUE(first->UpdateDigit(12, 8));
  // Position 8 is one where the drawn boards would combine 12 and 14 into 16; the null board just
  // keeps the last code.
  ASSERT_TRUE(first->UpdateDigit(14, 8));
  Uint32 v = 0;
  first->GetDigit(&v, 8);
  EXPECT_EQ(v, 14u) << "stored plainly";
  // The next load starts the count again.
  drawn_scoreboards_reset();
  // The reset reaches boards that already exist, since the count is not kept in the board itself.
  EXPECT_TRUE(second->IsRepaintNeeded());
}

}  // namespace
