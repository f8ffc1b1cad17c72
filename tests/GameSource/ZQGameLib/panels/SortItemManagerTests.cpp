// Arranging: the sort files as the loader links them, the comparisons through a scripted
// "CompareItem", and the merge and order requests of the bag (2040, 817 bytes) and the warehouse
// (2043, 1038 bytes) compared byte for byte with records built from their field tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxSortItemManager.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "lauxlib.h"
#include "lua.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tools/rbin/SortTreeWriter.h"

using itemtest::ItemParams;
using itemtest::ItemWorld;
using rbin::SortTreeWriter;

namespace sortitems {
namespace {

// ---- sort files

struct TreeCase {
  // The text is printed with a failed check, loads is the answer expected of LoadBytes, and linked
  // is the number of nodes CountLinked must report afterwards.
  const char* what;
  std::vector<uint8_t> bytes;
  bool loads;
  size_t linked;
};

// Takes its bytes by value, so the caller's vector keeps its full length and can still serve
// another case.
std::vector<uint8_t> Cut(std::vector<uint8_t> b, size_t n) {
  b.resize(n);
  return b;
}

TEST(SortCompareTree, LinksEachNodeOnceAndRefusesBadFiles) {
  // Add takes the id, the key, then the ids of the answer-0 and answer-1 children. The built file
  // is a 4-byte count followed by 16-byte records, the first being the root here.
  const std::vector<uint8_t> three = SortTreeWriter().Add(5, 1, 6, 7).Add(6, 2).Add(7, 3).Build();
  // Linking starts at the root and tries the answer-0 child first. With children 9 and 2 and no
  // record 9, the node ends there and only the root counts; with 2 and 9, node 2 is already
  // linked, giving 2. Cutting the three-node file to 28 bytes leaves one whole record, so neither
  // child of the root is found.
  const TreeCase cases[] = {
      {"a root with both children", three, true, 3},
      {"count 0", SortTreeWriter().DeclareCount(0).Add(1, 1).Build(), false, 0},
      {"negative count", SortTreeWriter().DeclareCount(-4).Add(1, 1).Build(), false, 0},
      {"shorter than the count", {1, 0, 0}, false, 0},
      {"a negative id", SortTreeWriter().Add(1, 1, 2).Add(-2, 1).Build(), false, 0},
      {"a negative key", SortTreeWriter().Add(1, 1, 2).Add(2, -1).Build(), false, 0},
      {"a repeated id", SortTreeWriter().Add(1, 1, 2).Add(2, 1).Add(2, 3).Build(), false, 0},
      {"a missing answer-0 child ends the node", SortTreeWriter().Add(1, 1, 9, 2).Add(2, 2).Build(), true, 1},
      {"a missing answer-1 child", SortTreeWriter().Add(1, 1, 2, 9).Add(2, 2).Build(), true, 2},
      {"a cycle back to the root", SortTreeWriter().Add(1, 1, 2).Add(2, 2, 1, 1).Build(), true, 2},
      {"a child shared by two nodes", SortTreeWriter().Add(1, 1, 2, 3).Add(2, 2, 3).Add(3, 3).Build(), true, 3},
      {"a node its own child", SortTreeWriter().Add(1, 1, 1, 1).Build(), true, 1},
      {"a count beyond the file keeps the records there", SortTreeWriter().DeclareCount(1000).Add(1, 1, 2).Add(2, 2).Build(),
       true, 2},
      {"a half record is not read", Cut(three, 4 + 16 + 8), true, 1},
      {"an unreached record", SortTreeWriter().Add(1, 1).Add(2, 2).Build(), true, 1},
  };
  for (const TreeCase& c : cases) {
    AxSortCompareTree tree;
    EXPECT_EQ(tree.LoadBytes(c.bytes.data(), c.bytes.size()), c.loads) << c.what;
    EXPECT_EQ(tree.CountLinked(), c.linked) << c.what;
    // A refused file must leave no root behind, so the root is expected exactly when the load
    // succeeded.
    EXPECT_EQ(tree.GetRoot() != nullptr, c.loads) << c.what;
  }
}

TEST(SortCompareTree, ALongChainLoadsAndWalksWithoutRecursion) {
  SortTreeWriter w;
  const int32_t n = 200000;
  // Node i has i + 1 as its answer-0 child, and the last one gets 0, an id no record has. The
  // chain is 200000 deep, so code taking one stack frame per node to link, count or free the tree
  // could exhaust the stack.
  for (int32_t i = 1; i <= n; ++i) w.Add(i, 1, i < n ? i + 1 : 0);
  const std::vector<uint8_t> bytes = w.Build();
  AxSortCompareTree tree;
  ASSERT_TRUE(tree.LoadBytes(bytes.data(), bytes.size()));
  EXPECT_EQ(tree.CountLinked(), size_t(n));
}

// ---- the bag and its requests

class RecordingNotices : public GameInterface {
public:
  // Joins kind and text into one string, so a test can check both with a single comparison.
  void ShowScreenNotice(const char* text, int32_t kind) override { notices.push_back(std::to_string(kind) + ":" + text); }
  std::vector<std::string> notices;
};

class SortFixture : public ::testing::Test {
protected:
  // The sorter works on the bag through a pointer, so the container is set before a test arranges
  // anything. Clearing the net makes the first Sent() return the test's own messages only.
  void SetUp() override {
    SetGameInterface(&ui);
    sorter.SetContainer(&bag);
    net.Clear();
  }
  // Runs before the fixture's members are destroyed, so the global interface does not keep
  // pointing at a dead ui.
  void TearDown() override { SetGameInterface(nullptr); }

  // Creates a stack in the world and puts it in the bag. The tests call bag.Rebuild() after the
  // last item is added and before they arrange or look items up.
  ZQItem* Goods(uint64_t id, int32_t slot, int32_t goodsId, int32_t count, int32_t most = 10, uint32_t flags = 0) {
    ItemParams p;
    p.id = id;
    p.slot = slot;
    p.goodsId = goodsId;
    p.stackCount = count;
    p.maxStack = most;
    p.flags = flags;
    ZQItem* item = world.Add(p);
    bag.SetItem(item);
    return item;
  }
  // Items of kind kEquip that share one goods id. Arranging many of them leads straight to an
  // order request, with no merge request before it.
  ZQItem* Weapon(uint64_t id, int32_t slot) {
    ItemParams p;
    p.id = id;
    p.slot = slot;
    p.goodsId = 900;
    p.kind = ZQItem::kEquip;
    ZQItem* item = world.Add(p);
    bag.SetItem(item);
    return item;
  }
  // The messages sent since the last call, each body cut to its request record (the recorded
  // body is the whole unpacked union, zero past the record).
  std::vector<RecordingNetSystem::Message> Sent() {
    std::vector<RecordingNetSystem::Message> sent = net.Sent();
    net.Clear();
    for (RecordingNetSystem::Message& m : sent) {
      const size_t size = m.id == 2040 ? 817 : m.id == 2043 ? 1038 : m.body.size();
      // A body is cut but never lengthened: padding a short one with zeros could make it equal to
      // an expected record that ends in zeros.
      EXPECT_GE(m.body.size(), size);
      if (m.body.size() > size) m.body.resize(size);
    }
    return sent;
  }

  // Members are destroyed in reverse order, so the sorter goes before the bag it points to, and
  // the bag before the world that created its items.
  RecordingNetSystem net;
  RecordingNotices ui;
  ItemWorld world;
  GeBagInfoData bag;
  AxSortBagManager sorter;
};

// The bag's merge record from its field table: req_type 1, bag_type, result_num, the pairs.
std::vector<uint8_t> BagMerge(uint32_t bagType, const std::vector<std::pair<uint8_t, uint8_t>>& pairs) {
  // Pairs start at byte 9 and take two bytes each, slot then new count, so the third pair fills
  // bytes 21 and 22. What follows the last pair stays zero.
  std::vector<uint8_t> b(817, 0);
  b[0] = 1;
  PutLeU32(b.data(), 1, bagType);
  PutLeU32(b.data(), 5, uint32_t(pairs.size()));
  for (size_t i = 0; i < pairs.size(); ++i) b[9 + 2 * i] = pairs[i].first, b[10 + 2 * i] = pairs[i].second;
  return b;
}
// The bag's order record: req_type 2, bag_type, begin, end, count, 100 ids.
std::vector<uint8_t> BagOrder(uint32_t bagType, uint32_t begin, uint32_t end, const std::vector<uint64_t>& ids) {
  // Ids start at byte 17 with 8 bytes each, so 100 of them end exactly at 817. A longer list would
  // write past the vector.
  std::vector<uint8_t> b(817, 0);
  b[0] = 2;
  PutLeU32(b.data(), 1, bagType);
  PutLeU32(b.data(), 5, begin);
  PutLeU32(b.data(), 9, end);
  PutLeU32(b.data(), 13, uint32_t(ids.size()));
  for (size_t i = 0; i < ids.size(); ++i) PutLeU64(b.data(), 17 + 8 * i, ids[i]);
  return b;
}

TEST_F(SortFixture, MergeRequestsFollowTheStacks) {
  struct Stack {
    uint64_t id;
    int32_t slot, goods, count;
    uint32_t flags;
  };
  struct Case {
    const char* what;
    std::vector<Stack> stacks;
    std::vector<std::pair<uint8_t, uint8_t>> pairs;  // empty: no merge request
  };
  // A pair holds the slot less 20 and the stack's new count, 0 for an emptied stack. Counts 7, 5
  // and 9 add up to 21, which refills as 10, 10 and 1 in slots 20, 22 and 25. Flag 1 marks a bound
  // stack. A stack whose count does not change gets no pair, so the full one in slot 20 is left
  // out.
  const Case cases[] = {
      {"7, 5, 9 of 10", {{1, 20, 7, 7, 0}, {2, 22, 7, 5, 0}, {3, 25, 7, 9, 0}}, {{0, 10}, {2, 10}, {5, 1}}},
      {"bound and unbound stay apart", {{1, 20, 7, 4, 0}, {2, 21, 7, 3, 1}}, {}},
      {"bound with bound, unbound with unbound",
       {{1, 20, 7, 4, 0}, {2, 21, 7, 3, 1}, {3, 22, 7, 2, 0}, {4, 23, 7, 2, 1}},
       {{0, 6}, {2, 0}, {1, 5}, {3, 0}}},
      {"a full stack then a partial one", {{1, 20, 7, 10, 0}, {2, 21, 7, 4, 0}, {3, 22, 7, 3, 0}},
       {{1, 7}, {2, 0}}},
      {"goods ids in ascending order", {{1, 20, 9, 1, 0}, {2, 21, 8, 1, 0}, {3, 22, 9, 1, 0}, {4, 23, 8, 1, 0}},
       {{1, 2}, {3, 0}, {0, 2}, {2, 0}}},
  };
  for (const Case& c : cases) {
    // The cases reuse the same ids and slots, so the bag is emptied before each one.
    bag.ReleaseAll();
    for (const Stack& s : c.stacks) Goods(s.id, s.slot, s.goods, s.count, 10, s.flags);
    bag.Rebuild();
    const bool sent = sorter.Arrange(20, 115, 0);
    const std::vector<RecordingNetSystem::Message> out = Sent();
    // One Arrange sends either the merge or the order, not both. This check must stop the test,
    // because out[0] is read next.
    ASSERT_EQ(out.size(), 1u) << c.what;
    EXPECT_TRUE(sent) << c.what;
    EXPECT_EQ(out[0].id, 2040) << c.what;
    if (c.pairs.empty()) {
      EXPECT_EQ(out[0].body[0], 2) << c.what << ": straight to the order";
    } else {
      EXPECT_EQ(out[0].body, BagMerge(2, c.pairs)) << c.what;
    }
  }
}

TEST_F(SortFixture, OrderRequestsAndWhatSendsNothing) {
  // One item in the first slot: in place, nothing; in another slot a one-item order.
  ZQItem* only = Goods(1, 20, 7, 3);
  bag.Rebuild();
  EXPECT_FALSE(sorter.Arrange(20, 115, 0));
  EXPECT_TRUE(Sent().empty());
  bag.ReleaseAll();
  only = Goods(1, 24, 7, 3);
  bag.Rebuild();
  EXPECT_TRUE(sorter.Arrange(20, 115, 0));
  std::vector<RecordingNetSystem::Message> out = Sent();
  ASSERT_EQ(out.size(), 1u);
  // Begin and end are slots less the bag's first one: 20 becomes 0 and 115 becomes 95, whatever
  // slot the item is in.
  EXPECT_EQ(out[0].body, BagOrder(2, 0, 95, {1}));
  (void)only;

  // An empty range, a kind outside 0..3: nothing.
  EXPECT_FALSE(sorter.Arrange(116, 155, 1));
  EXPECT_FALSE(sorter.Arrange(20, 115, 4));
  EXPECT_TRUE(Sent().empty());

  // A range across two bags is not sent.
  Goods(2, 116, 8, 1);
  bag.Rebuild();
  // Arrange answers true here although no message goes out, so its result alone does not tell
  // whether a request was sent.
  EXPECT_TRUE(sorter.Arrange(20, 155, 0));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(SortFixture, LockedItemsStopTheArrangeWithTheNotice) {
  Goods(1, 20, 7, 3);
  // Two stacks of 3 could merge into 6, so without the lock a request would go out. One locked
  // item stops the whole range, not just its own stack.
  Goods(2, 21, 7, 3, 10, ZQItem::kFlagLocked);
  bag.Rebuild();
  EXPECT_FALSE(sorter.Arrange(20, 115, 0));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(ui.notices, std::vector<std::string>{"3:背包中有锁定物品，请先解锁再整理"});

  // The container's lock byte locks as well.
  ui.notices.clear();
  bag.ReleaseAll();
  Goods(1, 20, 7, 3);
  Goods(2, 21, 7, 3);
  bag.Rebuild();
  // Here the lock is on the container's entry, while the item's own flags stay 0.
  bag.FindEntryByItemId(1)->mark = 1;
  EXPECT_FALSE(sorter.Arrange(20, 115, 0));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(ui.notices.size(), 1u);
  bag.FindEntryByItemId(1)->mark = 0;
  // With the mark cleared the same bag is arranged, which shows that the mark alone caused the
  // refusal above.
  EXPECT_TRUE(sorter.Arrange(20, 115, 0));
}

TEST_F(SortFixture, CountsBeyondAByteStayUnmerged) {
  Goods(1, 20, 7, 200, 300);
  Goods(2, 21, 7, 90, 300);
  Goods(3, 22, 8, 5, 300);
  Goods(4, 23, 8, 6, 300);
  bag.Rebuild();
  // 200 + 90 = 290 is within the stack limit of 300 but does not fit the one-byte count, so goods
  // 7 gets no pairs. 5 + 6 = 11 does fit. The plan holds container slots such as 22; the bag's
  // start is subtracted only when the request is built.
  const std::vector<AxSortItemManager::MergePair> pairs =
      AxSortItemManager::PlanMerge({bag.GetItemAt(20), bag.GetItemAt(21), bag.GetItemAt(22), bag.GetItemAt(23)});
  EXPECT_EQ(pairs, (std::vector<AxSortItemManager::MergePair>{{22, 11}, {23, 0}}));
}

TEST_F(SortFixture, AHundredAndOneItemsSendAHundredIds) {
  std::vector<uint64_t> ids;
  // 96 items fill slots 20 to 115 completely.
  for (int32_t i = 0; i < 96; ++i) {
    Weapon(1000 + uint64_t(i), 20 + i);
    ids.push_back(1000 + uint64_t(i));
  }
  bag.Rebuild();
  // No tree: the merge sort keeps the slot order.
  EXPECT_TRUE(sorter.Arrange(20, 115, 0));
  std::vector<RecordingNetSystem::Message> out = Sent();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].body, BagOrder(2, 0, 95, ids));

  // The warehouse's 128 places hold 101 items: 100 of them are ids of the bag's record, all of
  // them fit the warehouse's.
  std::vector<ZQItem*> many;
  // The bag has only 96 items, so the last five entries repeat the first five. Just the length of
  // the list matters here.
  for (int32_t i = 0; i < 101; ++i) many.push_back(bag.GetItemAt(20 + i % 96));
  sorter.Arrange(20, 115, 0);
  // Drops the order that Arrange itself sent, so the next Sent() holds only the one from
  // SendOrder.
  Sent();
  sorter.SendOrder(many);
  out = Sent();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(GetLeU32(out[0].body.data(), 13), 100u);
}

// ---- the warehouse

TEST_F(SortFixture, TheAccountWarehouseSendsItsSlotsLess112) {
  AxSortStoreManager store;
  AxStoreInfoData warehouse;
  store.SetContainer(&warehouse);
  std::vector<ZQItem*> items;
  for (int32_t i = 0; i < 3; ++i) {
    ItemParams p;
    p.id = 70 + uint64_t(i);
    p.slot = 112 + i * 10;
    p.goodsId = 7;
    p.stackCount = 4;
    p.maxStack = 10;
    // The items exist in the world but are not put into the warehouse. That is why Arrange finds
    // nothing, while SendOrder can still be given them directly.
    items.push_back(world.Add(p));
  }
  // Nothing is sent, yet the call is needed: SendMerge and SendOrder below take their range and
  // warehouse type from the last Arrange.
  store.Arrange(112, 143, 3);  // an empty container: nothing
  EXPECT_TRUE(Sent().empty());
  store.SendMerge({{122, 8}, {132, 0}});
  store.SendOrder({items[2], items[0]});
  std::vector<RecordingNetSystem::Message> out = Sent();
  ASSERT_EQ(out.size(), 2u);
  std::vector<uint8_t> merge(1038, 0), order(1038, 0);
  // Byte 0 is the request, 2 for a merge and 3 for an order, and byte 1 is the warehouse type. The
  // pair count is at byte 2 and the pairs start at 6, with slots 122 and 132 written as 10 and 20.
  merge[0] = 2, merge[1] = 1;
  PutLeU32(merge.data(), 2, 2);
  merge[6] = 10, merge[7] = 8, merge[8] = 20, merge[9] = 0;
  order[0] = 3, order[1] = 1;
  PutLeU32(order.data(), 2, 0);
  // 143 less 112 is 31. In the order the count is at byte 10 and the ids start at 14, so 128 ids
  // end exactly at 1038.
  PutLeU32(order.data(), 6, 31);
  PutLeU32(order.data(), 10, 2);
  PutLeU64(order.data(), 14, 72);
  PutLeU64(order.data(), 22, 70);
  EXPECT_EQ(out[0].id, 2043);
  EXPECT_EQ(out[0].body, merge);
  EXPECT_EQ(out[1].body, order);

  // The character warehouse keeps its numbers and type 2; other kinds send nothing.
  store.Arrange(0, 31, 2);
  Sent();
  store.SendOrder({items[1]});
  out = Sent();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].body[1], 2);
  EXPECT_EQ(GetLeU32(out[0].body.data(), 6), 31u);
  store.Arrange(20, 30, 0);
  // The same call sent an order just before. The kind given to the latest Arrange decides, so an
  // earlier valid one does not carry over.
  store.SendOrder({items[1]});
  EXPECT_TRUE(Sent().empty());
  // Not a warehouse: nothing.
  store.SetContainer(&bag);
  // Range and kind are those of the account warehouse, so it is the container that stops the
  // request.
  store.Arrange(112, 143, 3);
  store.SendOrder({items[1]});
  EXPECT_TRUE(Sent().empty());
}

// ---- comparisons through the script

bool RunLua(const std::string& code) {
  lua_State* L = GeLuaCall::GetState();
  if (!L) return false;
  const bool ok = luaL_loadbuffer(L, code.data(), code.size(), "=test") == 0 && lua_pcall(L, 0, 0, 0) == 0;
  // A failed load or a failed call leaves one error message on the stack; popping it keeps the
  // shared state balanced for the next script.
  if (!ok) lua_pop(L, 1);
  return ok;
}

TEST_F(SortFixture, TheScriptDecidesTheOrder) {
  RecordingScriptModule script;
  // Node 1 asks with key 1 and passes answer 0 on to node 2, which asks with key 2.
  const std::vector<uint8_t> bytes = SortTreeWriter().Add(1, 1, 2).Add(2, 2).Build();
  ASSERT_TRUE(sorter.GetTree(0).LoadBytes(bytes.data(), bytes.size()));
  // Different goods with a stack limit of 1 leave nothing to merge, so each Arrange below goes
  // straight to the order.
  ZQItem* a = Goods(1, 20, 7, 1, 1);
  ZQItem* b = Goods(2, 21, 8, 1, 1);
  ZQItem* c = Goods(3, 22, 9, 1, 1);
  bag.Rebuild();
  struct Case {
    const char* what;
    const char* script;
    // An empty list means that only the number of ids is checked.
    std::vector<uint64_t> order;
  };
  // Key 1 does not decide (0), key 2 puts the higher handle first.
  const Case cases[] = {
      {"key 2 orders by handle, highest first",
       "function CompareItem(k, a, b) if k == 1 then return 0 end if a > b then return 2 end return 4 end", {3, 2, 1}},
      {"always 0: no item goes first", "function CompareItem(k, a, b) return 0 end", {1, 2, 3}},
      {"an error counts as 0", "function CompareItem(k, a, b) error('no') end", {1, 2, 3}},
      {"a text counts as 0", "function CompareItem(k, a, b) return '2' end", {1, 2, 3}},
      {"no function", "CompareItem = nil", {1, 2, 3}},
      {"answers that are no order stay inside the list", "function CompareItem(k, a, b) return 2 end", {}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(RunLua(c.script)) << c.what;
    // An order is expected even when the items already stand in the resulting order, unlike the
    // single item in the first slot, which sends nothing.
    EXPECT_TRUE(sorter.Arrange(20, 22, 0));
    const std::vector<RecordingNetSystem::Message> out = Sent();
    ASSERT_EQ(out.size(), 1u) << c.what;
    std::vector<uint64_t> ids;
    for (uint32_t i = 0; i < GetLeU32(out[0].body.data(), 13); ++i) ids.push_back(GetLeU64(out[0].body.data(), 17 + 8 * i));
    if (c.order.empty()) {
      EXPECT_EQ(ids.size(), 3u) << c.what;
    } else {
      EXPECT_EQ(ids, c.order) << c.what;
    }
  }
  (void)a, (void)b, (void)c;
}

TEST(SortCompareTree, AnyAnswersKeepEveryItemOnce) {
  // A comparator that answers at random must still give back each item once.
  static uint32_t seed = 12345;
  AxSortCompareTree::SetAsker([](int32_t, uint32_t, uint32_t) -> int32_t {
    seed = seed * 1103515245u + 12345u;
    // Gives answers 0 to 4. The shift uses the higher bits because the low bits of such a
    // generator repeat after few steps.
    return int32_t((seed >> 16) % 5);
  });
  AxSortCompareTree tree;
  const std::vector<uint8_t> bytes = SortTreeWriter().Add(1, 1, 2, 3).Add(2, 2).Add(3, 3).Build();
  ASSERT_TRUE(tree.LoadBytes(bytes.data(), bytes.size()));
  ItemWorld world;
  std::vector<ZQItem*> items;
  for (int32_t i = 0; i < 128; ++i) items.push_back(world.Add(uint64_t(i + 1), 20 + i));
  std::vector<ZQItem*> sorted = items;
  tree.Sort(sorted);
  // The asker is shared by all trees, so it is reset before the test ends; otherwise later tests
  // would get random answers.
  AxSortCompareTree::SetAsker(nullptr);
  // Sorting both lists by pointer removes the order from the comparison, so a lost or doubled item
  // still shows as a difference.
  std::sort(sorted.begin(), sorted.end());
  std::sort(items.begin(), items.end());
  EXPECT_EQ(sorted, items);
}

}  // namespace
}  // namespace sortitems
