// The reward box: box drops gathered into one script moment, the rows that decide whether the list
// shows and its title, the clamps of the result's counts, and the items removed afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/AxRewardBox.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

// SetUp stores a row for each of these ids: kLogic in the custom-logic table, kGroup in the
// item-group table and the others in the box table. Id 999, used further down, has none.
constexpr int32_t kBox = 700, kLogic = 701, kGroup = 702, kHiddenBox = 703, kItemsOnlyBox = 704, kUnnamedBox = 705;

// A box-drop result: the kind, the table id, items and rewards, and the merge numbers.
struct Drop {
  // The kind selects the table for the row: kind 1 finds boxes and custom logic, kind 5 item
  // groups. Kind 2 shows no list even for a box whose row would.
  int32_t giType = 1;
  int32_t tid = kBox;
  int32_t business = 0;
  int32_t itemNum = 0;  // as sent; the records written are min(itemNum, 64)
  int32_t exp = 0;
  std::vector<std::pair<int, int32_t>> money;  // kind, amount
  int32_t familyCont = 0, mountExp = 0, soulExp = 0;
  // Sent as claimed, apart from the number of camp records written, so a test can announce 1000
  // and supply four.
  int32_t campCount = 0;
  std::vector<std::pair<int32_t, int32_t>> camps;
  // Position within a group of boxes opened together, counted from 1. The default, 1 of 1, is
  // complete by itself and is reported at once.
  int32_t current = 1, count = 1;

  std::vector<uint8_t> Bytes() const {
    using namespace box_drop;
    // Rewards a test doesn't set stay 0 in the message, and an amount of 0 produces no reward
    // entry.
    std::vector<uint8_t> b(kSize, 0);
    PutLeU32(b.data(), kBusiness, uint32_t(business));
    PutLeU32(b.data(), kGiType, uint32_t(giType));
    PutLeU32(b.data(), kBoxTid, uint32_t(tid));
    PutLeU32(b.data(), kItemNum, uint32_t(itemNum));
    // The ids restart at 1 in each result, so boxes of one group repeat them. The group test still
    // expects 1 + 2 + 3 = 6 items, so they mustn't be merged by id.
    for (int32_t i = 0; i < std::min(itemNum, 64); ++i) {
      NORMAL_GOODS_PRO g{};
      g.stack_count = 1;
      const std::vector<uint8_t> item = ItemProWriter().TypeId(100).Guid(uint64_t(i) + 1).Goods(g).Bytes();
      std::copy(item.begin(), item.end(), b.begin() + kItems + size_t(i) * item.size());
    }
    PutLeU32(b.data(), kMisc + kExp, uint32_t(exp));
    // The kind is the index into an array of 4-byte amounts: kind 9 lies 36 bytes behind the
    // first. A negative amount keeps its bits through the cast.
    for (const auto& [kind, amount] : money) PutLeU32(b.data(), kMisc + kMoney + 4 * kind, uint32_t(amount));
    PutLeU32(b.data(), kMisc + kFamilyCont, uint32_t(familyCont));
    PutLeU32(b.data(), kMisc + kMountExp, uint32_t(mountExp));
    PutLeU32(b.data(), kMisc + kSoulExp, uint32_t(soulExp));
    PutLeU32(b.data(), kMisc + kCampCount, uint32_t(campCount));
    for (size_t i = 0; i < camps.size(); ++i) {
      PutLeU32(b.data(), kMisc + kCamps + 4 * i, uint32_t(camps[i].first));
      PutLeU32(b.data(), kMisc + kCampPrestige + 4 * i, uint32_t(camps[i].second));
    }
    PutLeU32(b.data(), kMergeCurrent, uint32_t(current));
    PutLeU32(b.data(), kMergeCount, uint32_t(count));
    return b;
  }
};

}  // namespace

class RewardBoxTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The script function has to exist for its calls to be recorded. It receives the reward count
    // and the item count, whether or not the list is shown.
    scripts.Recorder().Define("AxRewardBoxDrop");
    SetItemManager(&items);
    tables.MainPlayer(0, 10);
    // The player's container data. A result that arrives without it is ignored, as the end of the
    // row test shows by removing it.
    tables.tables.Store().Add(6, itemtest::ItemTables::kPlayer, new GeBagInfoData());
    // The last column decides about the list: 1 shows it, 2 hides it even when there are items,
    // and 0 shows it only when there are items.
    LoadRows<AxGenBoxTable>({{kBox, "宝箱", 1}, {kHiddenBox, "暗箱", 2}, {kItemsOnlyBox, "物箱", 0}, {kUnnamedBox, "", 1}});
    LoadRows<AxGenCustomLogicTable>({{kLogic, "逻辑", 1}});
    LoadRows<AxGenItemGroupTable>({{kGroup, "物品组", 1}});
    AxRewardBox::Instance()->Clear();
  }
  void TearDown() override {
    // Clearing removes the box's items from the manager, so it has to run before the manager is
    // taken away.
    AxRewardBox::Instance()->Clear();
    SetItemManager(nullptr);
  }

  struct NamedRow {
    int32_t id;
    std::string name;
    int32_t display;
  };
  // One writer serves the three tables, because the columns used here lie at the same offsets in
  // each: id at 0, name at 4, display at 8.
  template <class C>
  void LoadRows(const std::vector<NamedRow>& rows) {
    auto w = tabletest::StoredTables::Writer<C>();
    for (const NamedRow& row : rows) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, row.id);
      w.PutText(r, 4, row.name);
      w.PutI32(r, 8, row.display);
    }
    tables.tables.Load<C>(w);
  }
  void Send(const Drop& d) {
    const std::vector<uint8_t> b = d.Bytes();
    AxRewardBox::Instance()->OnBoxDropSync(b.data(), b.size());
  }
  // The event that opens the list, fired only if the row allows it. Called() below records the
  // script function, which runs for hidden lists too; comparing both tells a hidden box from an
  // ignored one.
  std::vector<LuaRecorder::Call> Shown() const { return scripts.Events("RewardBoxDrop"); }
  std::vector<LuaRecorder::Call> Called() { return scripts.Recorder().Calls("AxRewardBoxDrop"); }

  RecordingScriptModule scripts{"FireEvent"};
  itemtest::ItemTables tables;
  ZQItemManager items;
};

TEST_F(RewardBoxTest, OneBoxShowsItsItemsAndRewardsOnceThenRemovesThem) {
  Drop d;
  d.itemNum = 2;
  d.exp = 100;
  Send(d);
  const auto shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].args.size(), 4u);
  EXPECT_EQ(shown[0].args[1].number, 1);
  EXPECT_EQ(shown[0].args[2].number, 2);
  EXPECT_EQ(shown[0].args[3].text, "宝箱");
  const auto called = Called();
  ASSERT_EQ(called.size(), 1u);
  EXPECT_EQ(called[0].args.at(0).number, 1);
  EXPECT_EQ(called[0].args.at(1).number, 2);
  EXPECT_EQ(items.GetCount(), 0u) << "the items are gone after the call";
  AxRewardBox* box = AxRewardBox::Instance();
  // The rewards are emptied along with the items. An index outside the list, negative ones
  // included, then yields a zeroed reward and handle 0.
  EXPECT_EQ(box->GetRewardCount(), 0u);
  EXPECT_EQ(box->GetReward(0).type, 0);
  EXPECT_EQ(box->GetReward(-1).val1, 0);
  EXPECT_EQ(box->GetItemHandle(0), 0u);
}

TEST_F(RewardBoxTest, BoxesOpenedTogetherShowOnceAfterTheLast) {
  for (int32_t i = 1; i <= 3; ++i) {
    Drop d;
    d.itemNum = i;  // 1 + 2 + 3 items
    d.current = i;
    d.count = 3;
    // The later boxes have a row that hides the list. It still shows, with the first box's title,
    // so their rows aren't consulted.
    d.tid = i == 1 ? kBox : kHiddenBox;  // the first box decides
    Send(d);
    if (i < 3) {
      EXPECT_TRUE(Called().empty());
      // The running total while the group waits: 1 item after the first box, 3 after the second.
      EXPECT_EQ(AxRewardBox::Instance()->GetItemCount(), size_t(i * (i + 1) / 2));
    }
  }
  const auto shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].args[2].number, 6);
  EXPECT_EQ(shown[0].args[3].text, "宝箱");
  EXPECT_EQ(Called().size(), 1u);
  EXPECT_EQ(items.GetCount(), 0u);

  // A result whose count is below its index is ignored.
  Drop stray;
  stray.itemNum = 1;
  stray.current = 3;
  stray.count = 2;
  Send(stray);
  EXPECT_EQ(AxRewardBox::Instance()->GetItemCount(), 0u);
  EXPECT_EQ(Called().size(), 1u);

  // A group left unfinished keeps its items until the box is cleared (leaving the world does).
  Drop first;
  // This is box 1 of 2 and the second never comes, so nothing is reported and the items stay in
  // the manager.
  first.itemNum = 2;
  first.count = 2;
  Send(first);
  EXPECT_EQ(items.GetCount(), 2u);
  AxRewardBox::Instance()->Clear();
  EXPECT_EQ(items.GetCount(), 0u);
}

TEST_F(RewardBoxTest, CountsAreClampedAndRewardsComeInTheirOrder) {
  Drop d;
  d.itemNum = 70;
  d.exp = 5;
  d.familyCont = 6;
  d.mountExp = 7;
  d.soulExp = 8;
  d.money = {{9, 90}, {0, 10}, {4, -3}};
  d.campCount = 1000;  // clamped to 40
  d.camps = {{3, 30}, {0, 5}, {4, 0}, {5, 50}};
  Send(d);
  const auto called = Called();
  ASSERT_EQ(called.size(), 1u);
  EXPECT_EQ(called[0].args.at(1).number, 64);
  // Eight rewards: experience, family, mount and soul make four, money kinds 0 and 9 two, camps 3
  // and 5 two. The amount of -3, camp 0 and the camp with prestige 0 give none, nor do the zeroed
  // camp records up to the clamp.
  EXPECT_EQ(called[0].args.at(0).number, 8);
  EXPECT_EQ(items.GetCount(), 0u);

  // The order itself: kept until the next box, read through GetReward while the group waits.
  Drop open = d;
  // Announcing a second box keeps the group open; a complete one would have emptied its rewards
  // before they could be read.
  open.count = 2;
  open.itemNum = 0;
  Send(open);
  AxRewardBox* box = AxRewardBox::Instance();
  // Each entry is type, val1, val2. Money (type 1) carries kind and amount and comes in order of
  // kind, not in the order the test lists it. Camps (type 4) carry camp and prestige.
  const std::vector<std::vector<int32_t>> expected = {{0, 5, 0},  {2, 6, 0},  {3, 7, 0},  {5, 8, 0},
                                                      {1, 0, 10}, {1, 9, 90}, {4, 3, 30}, {4, 5, 50}};
  ASSERT_EQ(box->GetRewardCount(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const AxRewardDropData& r = box->GetReward(int32_t(i));
    EXPECT_EQ((std::vector<int32_t>{r.type, r.val1, r.val2}), expected[i]) << i;
  }
  EXPECT_EQ(box->GetReward(int32_t(expected.size())).type, 0);
}

TEST_F(RewardBoxTest, TheBoxRowDecidesTheListAndItsTitle) {
  struct Case {
    const char* what;
    int32_t giType, tid, business, itemNum, exp;
    bool shown;
    std::string title;
  };
  // An unnamed box gets a default title, except with business 4, where it stays empty. A missing
  // row hides a box, but an item group without one counts as display 0 and so shows its item under
  // an empty title.
  const std::vector<Case> cases = {
      {"display 1, rewards only", 1, kBox, 0, 0, 100, true, "宝箱"},
      {"display 2", 1, kHiddenBox, 0, 3, 100, false, ""},
      {"display 0 with items", 1, kItemsOnlyBox, 0, 1, 0, true, "物箱"},
      {"display 0, rewards only", 1, kItemsOnlyBox, 0, 0, 100, false, ""},
      {"the custom-logic row", 1, kLogic, 0, 0, 100, true, "逻辑"},
      {"an unnamed box", 1, kUnnamedBox, 0, 1, 0, true, "获得物品"},
      {"an unnamed box of goods business", 1, kUnnamedBox, 4, 1, 0, true, ""},
      {"no row", 1, 999, 0, 1, 0, false, ""},
      {"an item group", 5, kGroup, 0, 0, 100, true, "物品组"},
      {"an item group without a row: display 0", 5, 999, 0, 1, 0, true, ""},
      {"another kind", 2, kBox, 0, 1, 100, false, ""},
  };
  for (const Case& c : cases) {
    // The recorder keeps the events of earlier cases, so each case is measured by what it adds.
    const size_t before = Shown().size();
    Drop d;
    d.giType = c.giType;
    d.tid = c.tid;
    d.business = c.business;
    d.itemNum = c.itemNum;
    d.exp = c.exp;
    Send(d);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), before + (c.shown ? 1 : 0)) << c.what;
    if (c.shown) {
      EXPECT_EQ(shown.back().args.at(3).text, c.title) << c.what;
    }
    EXPECT_EQ(items.GetCount(), 0u) << c.what;
  }
  EXPECT_EQ(Called().size(), cases.size()) << "the script function is called for every box";

  // Without its container data the result is ignored.
  tables.tables.Store().GetCategory(6)->Remove(itemtest::ItemTables::kPlayer);
  Drop d;
  d.itemNum = 1;
  Send(d);
  EXPECT_EQ(Called().size(), cases.size());
  EXPECT_EQ(items.GetCount(), 0u);
}

// Results that never complete: 200 groups that each stop after their first box keep only the last
// group's items (a group's first box starts afresh), and one endless group of 200 boxes keeps at
// most the caps, its first entries; a single box afterwards shows exactly its own.
TEST_F(RewardBoxTest, ResultsThatNeverCompleteStayBounded) {
  AxRewardBox* box = AxRewardBox::Instance();
  // Each round sends box 1 of 2 with a reward of group + 1, so the value 200 checked below can
  // only come from the last round.
  for (int32_t group = 0; group < 200; ++group) {
    Drop d;
    d.itemNum = 64;
    d.exp = group + 1;
    d.count = 2;
    Send(d);
  }
  EXPECT_EQ(box->GetItemCount(), 64u);
  EXPECT_EQ(box->GetRewardCount(), 1u);
  EXPECT_EQ(box->GetReward(0).val1, 200);
  // Each box offers 64 items and 8 rewards, one of experience and seven of money: 12800 items and
  // 1600 rewards in all. Its first box also discards what the 200 groups left behind.
  for (int32_t i = 1; i <= 200; ++i) {
    Drop d;
    d.itemNum = 64;
    d.exp = i;
    d.money = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}};
    d.current = i;
    d.count = 1000;
    Send(d);
  }
  EXPECT_EQ(box->GetItemCount(), AxRewardBox::kMaxItems);
  EXPECT_EQ(box->GetRewardCount(), AxRewardBox::kMaxRewards);
  EXPECT_EQ(box->GetReward(0).val1, 1) << "the group's first entries stay";
  EXPECT_TRUE(Called().empty());
  Drop single;
  single.itemNum = 3;
  single.exp = 9;
  // A single box is the first of its own group, so it starts from an empty list although the
  // endless group had filled it to the caps.
  Send(single);
  ASSERT_EQ(Called().size(), 1u);
  EXPECT_EQ(Called()[0].args.at(0).number, 1);
  EXPECT_EQ(Called()[0].args.at(1).number, 3);
  EXPECT_EQ(box->GetItemCount(), 0u);
}
