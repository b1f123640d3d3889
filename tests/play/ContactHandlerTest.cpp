/*
 * Calls the contact handlers of BallItem directly, without waiting for physics to report a
 * collision, and checks whether a pair merges, which state the item ends in and whether the
 * landing sound was played. A table covers first contact in 2D and 3D and continuing contact in
 * 3D. Two further tests call handlers several times in a row: one follows the sound flag over
 * repeated wall contacts, the other makes sure that an item already merged away is not used again.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "BoardFixture.h"

namespace orb::testing {
namespace {

using State = BallItem::_State;

// Selects the handler to call and, through it, the board: Enter2D loads the 2D board, the other
// two the 3D one.
enum class Handler { Enter2D, Enter3D, Stay3D };

struct ContactCase {
  const char* name;
  Handler handler;
  int ownLevel;
  int otherLevel;  // -1: the other body is a wall, not an item
  State ownState;
  float otherDy;   // the other centre's height above this one
  bool unlock;     // this item's UnlockCombie
  // expected
  bool merges;
  // Compared, like the sound, only when no merge is expected, because a merge destroys the item
  // that would be read.
  State stateAfter;
  bool sound;
};

void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

// The highest level. A pair of these stays unmerged even when the heights would allow it.
constexpr int kTop = 10;

class ContactHandlerTest : public ::testing::TestWithParam<ContactCase> {
 protected:
  BoardFixture board;
};

// Places the tested item at the origin and its partner slightly to the right at height otherDy,
// calls one handler once, then follows either the merge checks or the checks on the surviving
// item.
TEST_P(ContactHandlerTest, StepsRunInTheirOrder) {
  const ContactCase& c = GetParam();
  bool mode3D = c.handler != Handler::Enter2D;
  board.Load(mode3D);
  GameManager& gm = board.gm();
  BallItem& own = board.AddItem(c.ownLevel, {0, 0, 0}, c.ownState, true);
  own.UnlockCombie = c.unlock;
  GameObject* other = nullptr;
  BallItem* otherItem = nullptr;
  if (c.otherLevel >= 0) {
    otherItem = &board.AddItem(c.otherLevel, {0.1f, c.otherDy, 0}, State::StayBox, true);
    other = &otherItem->gameObject();
  } else {
    // A bare object without a BallItem is enough to act as a wall, since the handler is called by
    // hand and needs no real collision.
    other = &board.engine.CreateObject("Wall");
    other->transform().SetPosition({0.1f, c.otherDy, 0});
  }
  // Taken before the handler runs, because these references turn empty when their item is
  // destroyed, which is how a merge is recognised below. Against a wall otherRef is empty from the
  // start, but it is read only in the merge branch.
  Ref<BallItem> ownRef(&own), otherRef(otherItem);
  size_t before = gm.item_now_in_box.Count();

  switch (c.handler) {
    case Handler::Enter2D: own.OnCollisionEnter2D(*other); break;
    case Handler::Enter3D: own.OnCollisionEnter(*other); break;
    case Handler::Stay3D: own.OnCollisionStay(*other); break;
  }

  if (c.merges) {
    EXPECT_FALSE(ownRef);
    EXPECT_FALSE(otherRef);
    auto items = gm.item_now_in_box.Items();
    // Two items leave the list and one joins it, so a count of 2 becomes 1.
    ASSERT_EQ(items.size(), before - 1);
    // The merged item is appended, so it is the last entry.
    BallItem* made = items.back();
    EXPECT_EQ(made->item_Index, c.ownLevel + 1);
    EXPECT_EQ(gm.score, ItemScore(c.ownLevel + 1));
    // The new item sits at the midpoint of the two centres.
    EXPECT_NEAR(made->transform().position().x, 0.05f, 1e-5f);
    // The tested item is at height 0, so half of otherDy is the midpoint: 0.5 gives 0.25.
    EXPECT_NEAR(made->transform().position().y, c.otherDy / 2, 1e-5f);
  } else {
    // Must stop the test on failure, as the lines below read the item itself.
    ASSERT_TRUE(ownRef);
    EXPECT_EQ(gm.item_now_in_box.Count(), before);
    EXPECT_EQ(gm.score, 0);
    EXPECT_EQ(own.state, c.stateAfter);
    EXPECT_EQ(own.landingSoundPlayed(), c.sound);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ContactHandlerTest,
    ::testing::Values(
        // 2D: state step, top level, tag, state, level, merge; never a sound, never the lock.
        ContactCase{"Enter2D_FallingOntoWallComesToRest", Handler::Enter2D, 1, -1, State::Droping, -0.5f, false, false, State::StayBox, false},
        ContactCase{"Enter2D_LowerOfEqualPairMerges", Handler::Enter2D, 2, 2, State::Droping, 0.5f, false, true, State::StayBox, false},
        ContactCase{"Enter2D_HigherOfEqualPairWaits", Handler::Enter2D, 2, 2, State::StayBox, -0.5f, false, false, State::StayBox, false},
        ContactCase{"Enter2D_EqualHeightsDoNotMerge", Handler::Enter2D, 2, 2, State::StayBox, 0, false, false, State::StayBox, false},
        ContactCase{"Enter2D_WaitingItemTakesNoPart", Handler::Enter2D, 2, 2, State::WaitDrop, 0.5f, false, false, State::WaitDrop, false},
        ContactCase{"Enter2D_OtherLevelDoesNotMerge", Handler::Enter2D, 2, 3, State::Droping, 0.5f, false, false, State::StayBox, false},
        ContactCase{"Enter2D_TopLevelNeverMerges", Handler::Enter2D, kTop, kTop, State::Droping, 0.5f, false, false, State::StayBox, false},
        ContactCase{"Enter2D_LockIsIgnored", Handler::Enter2D, 2, 2, State::StayBox, 0.5f, true, true, State::StayBox, false},
        // 3D first contact.
        ContactCase{"Enter3D_LowerOfEqualPairMergesSilently", Handler::Enter3D, 2, 2, State::Droping, 0.5f, false, true, State::StayBox, false},
        ContactCase{"Enter3D_TopLevelPlaysTheLandingSound", Handler::Enter3D, kTop, kTop, State::Droping, 0.5f, false, false, State::StayBox, true},
        ContactCase{"Enter3D_WallIsSilentOnFirstContact", Handler::Enter3D, 1, -1, State::Droping, -0.5f, false, false, State::StayBox, false},
        ContactCase{"Enter3D_LockedItemStartsNoMergeSilently", Handler::Enter3D, 2, 2, State::StayBox, 0.5f, true, false, State::StayBox, false},
        ContactCase{"Enter3D_WaitingItemIsSilent", Handler::Enter3D, 2, 2, State::WaitDrop, 0.5f, false, false, State::WaitDrop, false},
        ContactCase{"Enter3D_OtherLevelPlaysTheSound", Handler::Enter3D, 2, 4, State::Droping, 0.5f, false, false, State::StayBox, true},
        ContactCase{"Enter3D_HigherOfEqualPairIsSilent", Handler::Enter3D, 2, 2, State::Droping, -0.5f, false, false, State::StayBox, false},
        // 3D continuing contact.
        ContactCase{"Stay3D_WallPlaysTheLandingSound", Handler::Stay3D, 1, -1, State::StayBox, -0.5f, false, false, State::StayBox, true},
        ContactCase{"Stay3D_WallSoundComesBeforeTheStateTest", Handler::Stay3D, 1, -1, State::WaitDrop, -0.5f, false, false, State::WaitDrop, true},
        ContactCase{"Stay3D_TopLevelIsSilent", Handler::Stay3D, kTop, -1, State::StayBox, -0.5f, false, false, State::StayBox, false},
        ContactCase{"Stay3D_LockedItemIsSilent", Handler::Stay3D, 2, 2, State::StayBox, 0.5f, true, false, State::StayBox, false},
        ContactCase{"Stay3D_OtherLevelPlaysTheSound", Handler::Stay3D, 2, 5, State::StayBox, 0.5f, false, false, State::StayBox, true},
        ContactCase{"Stay3D_EqualPairMergesOnceOneIsHigher", Handler::Stay3D, 2, 2, State::StayBox, 0.01f, false, true, State::StayBox, false},
        ContactCase{"Stay3D_EqualHeightsWait", Handler::Stay3D, 2, 2, State::StayBox, 0, false, false, State::StayBox, false}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST(ContactHandlerSoundTest, LandingSoundPlaysAtMostOnce) {
  BoardFixture board;
  board.Load(true);
  BallItem& item = board.AddItem(1, {0, 0, 0}, State::Droping, true);
  GameObject& wall = board.engine.CreateObject("Wall");
  item.OnCollisionEnter(wall);
  // The first touch of a wall is silent in 3D; the sound waits for the continuing contact that
  // follows.
  EXPECT_FALSE(item.landingSoundPlayed());
  item.OnCollisionStay(wall);
  EXPECT_TRUE(item.landingSoundPlayed());
  // Later contacts find the flag set and play nothing more; the flag never returns to false.
  item.OnCollisionStay(wall);
  item.OnCollisionEnter(wall);
  EXPECT_TRUE(item.landingSoundPlayed());
}

// One physics step can deliver several contacts of the same items: an item merged away takes no
// further part, in any of them, whichever item's handler runs.
class SecondMergeTest : public ::testing::TestWithParam<bool> {};

// Stacks three equal items at heights -1, 0 and 1, so that each neighbouring pair could merge if
// it met alone. No frame runs between the four touches, which makes them contacts of one step.
TEST_P(SecondMergeTest, ItemMergedAwayCannotMergeAgainInTheSameStep) {
  bool mode3D = GetParam();
  BoardFixture board;
  board.Load(mode3D);
  GameManager& gm = board.gm();
  BallItem& low = board.AddItem(1, {0, -1, 0}, State::StayBox, true);
  BallItem& mid = board.AddItem(1, {0.2f, 0, 0}, State::StayBox, true);
  BallItem& high = board.AddItem(1, {-0.2f, 1, 0}, State::StayBox, true);
  // Calls the first-contact handler of a with b as the other body, so the order of the arguments
  // decides whose handler runs.
  auto touch = [&](BallItem& a, BallItem& b) {
    if (mode3D)
      a.OnCollisionEnter(b.gameObject());
    else
      a.OnCollisionEnter2D(b.gameObject());
  };
  // The handler belongs to the lower item of the pair, the one that starts a merge.
  touch(mid, high);  // merges mid and high
  touch(low, mid);   // mid is gone: no second merge
  // The same pair from the other side: here the handler of the item already merged away runs.
  touch(mid, low);
  touch(high, low);
  EXPECT_EQ(gm.MergeCount(), 1);
  // One merge into level 2 is worth 6 points; a second one would raise the total.
  EXPECT_EQ(gm.score, 6);
  auto items = gm.item_now_in_box.Items();
  // Three items minus the merged two plus the new one leaves 2.
  ASSERT_EQ(items.size(), 2u);
  // The untouched item keeps its place at the front, and the new one follows it.
  EXPECT_EQ(items[0], &low);
  EXPECT_EQ(items[1]->item_Index, 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, SecondMergeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "3D" : "2D"; });

}  // namespace
}  // namespace orb::testing
