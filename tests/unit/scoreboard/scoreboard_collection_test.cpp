// The factory's kinds, the mode set after Init, the hardware kinds through their module's hooks,
// and the collection's forwarding: first true wins for repaints and visibility, updates go on while
// members accept them.
#include "scoreboard/scoreboard_collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/video/drawing_fixture.h"
#include "video/overlay.h"
#include "video/video_flags.h"

namespace {

using namespace video;

// What the fake hardware members saw, in order ("<name> <call>").
std::vector<std::string> calls;

// A hardware scoreboard as its own module would make it: it draws nothing and outputs every digit.
class fake_hardware : public IScoreboard {
 public:
  explicit fake_hardware(std::string name, bool refuse = false) : name_(std::move(name)), refuse_(refuse) {}
  void Invalidate() override { calls.push_back(name_ + " invalidate"); }
  // Answering false, here and in ChangeVisibility, tells the collection that nothing happened, so
  // it goes on to the next member.
  bool Repaint() override {
    calls.push_back(name_ + " repaint");
    return false;
  }
  bool ChangeVisibility(bool) override {
    calls.push_back(name_ + " visibility");
    return false;
  }
  bool IsRepaintNeeded() override { return false; }
  // The call is logged first because name_ is gone once the object deletes itself.
  void DeleteInstance() override {
    calls.push_back(name_ + " delete");
    delete this;
  }

 protected:
  // A refusing board still logs and stores the digit; only its answer differs. This lets a test
  // see that the call arrived although it was turned down.
  bool DoUpdateDigit(Uint32 value, int position) override {
    calls.push_back(name_ + " " + std::to_string(position) + "=" + std::to_string(value));
    digits[position] = value;
    return !refuse_;
  }

 private:
  std::string name_;
  bool refuse_;
};

Uint32 parallel_port_given = 0;

// Init blanks the digits through DoUpdateDigit, so making a board already adds entries to calls.
// Tests that look at later traffic clear the list after adding the member. A board whose Init
// fails is deleted here, and the caller gets null.
IScoreboard* make_parallel(Uint32 port) {
  parallel_port_given = port;
  auto* board = new fake_hardware("parallel");
  if (board->Init()) return board;
  board->DeleteInstance();
  return nullptr;
}

IScoreboard* make_usb() { return nullptr; }  // a port that does not open

// The hooks are global to the process, so each test saves them and puts them back; otherwise a
// fake maker would leak into the tests that run afterwards.
class CollectionTest : public video_test::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    calls.clear();
    saved = get_hardware_scoreboard_hooks();
  }
  void TearDown() override {
    set_hardware_scoreboard_hooks(saved);
    DrawingTest::TearDown();
  }
  hardware_scoreboard_hooks saved;
};

struct kind_case {
  Uint32 kind;
  const char* type;
};

// The kinds are checked by looking for the class name inside typeid's name, which may be mangled
// but still contains it. The kinds 6 and 99 show that numbers without a class of their own fall
// back to the null scoreboard. Kind 4, the USB one, is checked apart from the table because its
// maker returns null.
TEST_F(CollectionTest, EachKindMakesItsClass) {
  game.scoreboard = true;
  set_up_display();
  set_hardware_scoreboard_hooks({make_parallel, make_usb, nullptr, nullptr});
  const kind_case cases[] = {{0, "NullScoreboard"},    {1, "ImgScoreboard"}, {2, "OverlayScoreboard"},
                             {3, "fake_hardware"},     {5, "BezelScoreboard"}, {6, "NullScoreboard"},
                             {99, "NullScoreboard"}};
  for (const kind_case& c : cases) {
    IScoreboard* board = create_scoreboard(c.kind, nullptr, false, 0, 0x3BC);
    ASSERT_NE(board, nullptr) << c.kind;
    EXPECT_NE(std::string(typeid(*board).name()).find(c.type), std::string::npos) << c.kind;
    board->DeleteInstance();
  }
  // Of the kinds in the table only 3 goes through make_parallel, so this proves that the port
  // argument reached the hook unchanged.
  EXPECT_EQ(parallel_port_given, 0x3BCu);
  EXPECT_EQ(create_scoreboard(SCOREBOARD_KIND_USB, nullptr, false, 0, 0), nullptr) << "the port did not open";
}

// With empty hooks the two hardware kinds give null instead of the null scoreboard. A collection
// that fails to add one keeps the members it already has, so its size stays 1.
TEST_F(CollectionTest, WithoutTheHardwareModuleItsKindsAreNotMade) {
  set_hardware_scoreboard_hooks({});
  EXPECT_EQ(create_scoreboard(SCOREBOARD_KIND_PARALLEL, nullptr, false, 0, 0), nullptr);
  EXPECT_EQ(create_scoreboard(SCOREBOARD_KIND_USB, nullptr, false, 0, 0), nullptr);
  IScoreboard* board = ScoreboardCollection::Create(nullptr, false, 0, 0);
  EXPECT_TRUE(ScoreboardCollection::AddType(board, SCOREBOARD_KIND_NULL));
  EXPECT_FALSE(ScoreboardCollection::AddType(board, SCOREBOARD_KIND_PARALLEL));
  EXPECT_EQ(static_cast<ScoreboardCollection*>(board)->size(), 1u) << "the others stay";
  board->ClearAndDelete();
}

// The blanks of Init are stored without the mode; the mode holds from then on.
TEST_F(CollectionTest, TheModeHoldsOnlyAfterInit) {
  set_up_display();
  IScoreboard* board = create_scoreboard(SCOREBOARD_KIND_OVERLAY, nullptr, false, 1, 0);
  // The first 12 differs from the stored blank and needs a repaint anyway. Repaint then clears
  // that request, so the one seen after the second 12 can only come from mode 1, which repeats an
  // H at position 3.
  ASSERT_TRUE(board->UpdateDigit(12, 3));
  board->Repaint();
  ASSERT_TRUE(board->UpdateDigit(12, 3));
  EXPECT_TRUE(board->IsRepaintNeeded()) << "the mode's repeated H";
  board->DeleteInstance();
}

// AddType takes a plain IScoreboard pointer, so it has to tell a collection from any other board
// and turn down null as well.
TEST_F(CollectionTest, AddTypeTakesOnlyCollections) {
  set_up_display();
  IScoreboard* overlay_board = create_scoreboard(SCOREBOARD_KIND_OVERLAY, nullptr, false, 0, 0);
  EXPECT_FALSE(ScoreboardCollection::AddType(overlay_board, SCOREBOARD_KIND_NULL));
  EXPECT_FALSE(ScoreboardCollection::AddType(nullptr, SCOREBOARD_KIND_NULL));
  overlay_board->DeleteInstance();
}

// With no member to accept, draw or change, each answer is false, and the refused GetDigit leaves
// the caller's 5 untouched. Invalidate must also cope with having no members.
TEST_F(CollectionTest, AnEmptyCollectionRefusesUpdatesAndHasNothingToDraw) {
  ScoreboardCollection* board = ScoreboardCollection::Create(nullptr, false, 0, 0);
  Uint32 v = 5;
  EXPECT_FALSE(board->UpdateDigit(1, 0));
  EXPECT_FALSE(board->GetDigit(&v, 0));
  EXPECT_EQ(v, 5u);
  EXPECT_FALSE(board->Repaint());
  EXPECT_FALSE(board->IsRepaintNeeded());
  EXPECT_FALSE(board->ChangeVisibility(false));
  board->Invalidate();
  board->ClearAndDelete();
}

// A software and an overlay scoreboard with work to do: one Repaint draws one of them.
TEST_F(CollectionTest, RepaintStopsAtTheFirstMemberThatDrew) {
  game.scoreboard = true;
  set_up_display();
  ScoreboardCollection* board = ScoreboardCollection::Create(nullptr, false, 0, 0);
  ASSERT_TRUE(board->AddScoreboard(SCOREBOARD_KIND_IMAGE));
  ASSERT_TRUE(board->AddScoreboard(SCOREBOARD_KIND_OVERLAY));
  // One call draws one member, so two calls are needed to bring both boards up to date; the third
  // then finds nothing to draw.
  board->Repaint(), board->Repaint();
  ASSERT_FALSE(board->Repaint());
  // Wiping the overlay makes any drawing by the overlay scoreboard visible in the comparisons
  // below.
  SDL_FillRect(overlay_surface(), nullptr, 0);
  // The 7 reaches both boards. The first Repaint draws the image board, which was added first and
  // does not touch the overlay; the second draws the overlay board.
  ASSERT_TRUE(board->UpdatePlayerScore(0, 7, 0));
  EXPECT_TRUE(board->Repaint());
  EXPECT_EQ(differs_from(golden::overlay(320, 240)), "") << "the overlay scoreboard waits";
  EXPECT_TRUE(board->IsRepaintNeeded());
  EXPECT_TRUE(board->Repaint());
  EXPECT_NE(differs_from(golden::overlay(320, 240)), "");
  EXPECT_FALSE(board->Repaint());
  Uint32 v = 0;
  EXPECT_TRUE(board->GetDigit(&v, 0));
  EXPECT_EQ(v, 7u);
  board->ClearAndDelete();
}

TEST_F(CollectionTest, VisibilityStopsAtTheFirstMemberThatChanged) {
  set_up_display();
  set_hardware_scoreboard_hooks({make_parallel, nullptr, nullptr, nullptr});
  ScoreboardCollection* board = ScoreboardCollection::Create(nullptr, false, 0, 0);
  ASSERT_TRUE(board->AddScoreboard(SCOREBOARD_KIND_OVERLAY));
  ASSERT_TRUE(board->AddScoreboard(SCOREBOARD_KIND_PARALLEL));
  calls.clear();
  // The overlay board comes first and changes from shown to hidden, so the search ends there. On
  // the second call it is already hidden and answers false, which lets the question pass on to the
  // parallel board.
  EXPECT_TRUE(board->ChangeVisibility(false));
  EXPECT_TRUE(calls.empty()) << "the parallel-port scoreboard is not asked";
  EXPECT_FALSE(board->ChangeVisibility(false));
  EXPECT_EQ(calls, std::vector<std::string>{"parallel visibility"});
  board->Invalidate();
  EXPECT_EQ(calls.back(), "parallel invalidate");
  board->ClearAndDelete();
}

// Updates go to every member while they accept; a refusal stops the rest.
TEST_F(CollectionTest, UpdatesStopAtTheFirstRefusal) {
  set_hardware_scoreboard_hooks({[](Uint32) -> IScoreboard* {
                                   // Its Init fails, but it is handed over: a member that refuses.
                                   auto* b = new fake_hardware("refusing", true);
                                   b->Init();
                                   return b;
                                 },
                                 nullptr, nullptr, nullptr});
  ScoreboardCollection* board = ScoreboardCollection::Create(nullptr, false, 0, 0);
  ASSERT_TRUE(board->AddScoreboard(SCOREBOARD_KIND_NULL));
  // The result is left unchecked on purpose of the set-up: what matters is that the board was
  // kept, which the size of 3 confirms.
  board->AddScoreboard(SCOREBOARD_KIND_PARALLEL);
  ASSERT_TRUE(board->AddScoreboard(SCOREBOARD_KIND_NULL));
  ASSERT_EQ(board->size(), 3u);
  Uint32 v = 0;
  // Member 0 takes the 4, member 1 refuses, and member 2 keeps the 15 that its Init stored. An
  // update that returns false may therefore have changed the members before the refusal.
  EXPECT_FALSE(board->UpdateDigit(4, 2));
  EXPECT_TRUE(board->member(0)->GetDigit(&v, 2));
  EXPECT_EQ(v, 4u);
  EXPECT_TRUE(board->member(2)->GetDigit(&v, 2));
  EXPECT_EQ(v, 15u) << "the member after the refusal was not reached";
  board->DeleteInstance();
}

// Deleting the collection blanks every member through its own UpdateDigit, then deletes it.
TEST_F(CollectionTest, DeletingBlanksAndDeletesEveryMember) {
  set_hardware_scoreboard_hooks({make_parallel, nullptr, nullptr, nullptr});
  ScoreboardCollection* board = ScoreboardCollection::Create(nullptr, false, 0, 0);
  ASSERT_TRUE(board->AddScoreboard(SCOREBOARD_KIND_PARALLEL));
  calls.clear();
  board->DeleteInstance();
  // Sixteen blanks, positions 0 to 15 with code 15, and one delete make 17 calls. The list was
  // cleared after the member was added, so the blanks of Init are not among them.
  ASSERT_EQ(calls.size(), 17u);
  EXPECT_EQ(calls.front(), "parallel 0=15");
  EXPECT_EQ(calls.back(), "parallel delete");
}

// Plain delete skips the blanking that DeleteInstance does, but the destructor still releases the
// members through their own DeleteInstance.
TEST_F(CollectionTest, ACollectionDeletedDirectlyStillTakesItsMembers) {
  set_hardware_scoreboard_hooks({make_parallel, nullptr, nullptr, nullptr});
  ScoreboardCollection* board = ScoreboardCollection::Create(nullptr, false, 0, 0);
  ASSERT_TRUE(board->AddScoreboard(SCOREBOARD_KIND_PARALLEL));
  calls.clear();
  delete board;
  EXPECT_EQ(calls, std::vector<std::string>{"parallel delete"});
}

}  // namespace
