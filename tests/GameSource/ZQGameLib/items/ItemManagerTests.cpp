// The item manager: handles across sessions, replacement of an item the server sends again, the
// add and removal reasons and the report of a mismatch.
#include <gtest/gtest.h>

#include <string>

#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/RecordingReportSink.h"

namespace {

// Only the guid, stack count and table id vary between these tests. The other goods fields are
// zeroed by the braces, so a failing expectation points at one of the three arguments.
ITEM_PRO GoodsRecord(uint64_t id, uint8_t stack = 1, uint32_t table = 100) {
  NORMAL_GOODS_PRO g{};
  g.stack_count = stack;
  return ItemProWriter().TypeId(table).Guid(id).Goods(g).Record();
}

// The reasons of a report text, bit 65 first.
std::string TextOf(std::initializer_list<int> bits) {
  // The text runs from high bit to low, so bit 65 is character 0 and bit 0 is character 65.
  // TextOf({16, 31}) sets characters 49 and 34. A bit above 65 would index outside the string.
  std::string text(66, '0');
  for (int bit : bits) text[65 - bit] = '1';
  return text;
}

TEST(ZQItemManager, HandlesStartAtOneAndKeepRisingAcrossSessions) {
  // The counter belongs to the process, not to a manager, so tests that ran earlier may have moved
  // it. Every expectation is therefore relative to this value, and the absolute handle 1 is
  // checked only when it is still 0.
  const uint32_t before = ZQItemManager::GetHandleCounter();
  uint32_t first = 0;
  {
    ZQItemManager session;
    first = session.AddItem(GoodsRecord(1), 24)->GetHandle();
    EXPECT_EQ(first, before + 1);
    if (before == 0) {
      EXPECT_EQ(first, 1u) << "the process's first handle";
    }
    session.AddItem(GoodsRecord(2), 24);
  }
  ZQItemManager next;
  const uint32_t later = next.AddItem(GoodsRecord(1), 24)->GetHandle();
  // The first session took the handles first and first + 1 for its two items, which leaves first +
  // 2 here even though the id is 1 again.
  EXPECT_EQ(later, first + 2) << "a new session keeps counting";
  EXPECT_EQ(next.FindById(1)->GetHandle(), later);
  EXPECT_EQ(next.GetIdByHandle(later), 1u);
  // Zero answers for a handle this manager does not hold, since the handle of the ended session
  // means nothing to the new one.
  EXPECT_EQ(next.GetIdByHandle(first), 0u);
}

TEST(ZQItemManager, AnItemSentAgainReplacesTheOldUnderItsHandle) {
  ScopedReportRecorder reports;
  ZQItemManager items;
  ZQItem* old = items.AddItem(GoodsRecord(7, 3), 16);
  old->AddRemovalReason(10);  // not taken over
  // The handle is copied now because the pointer to the old item is not used again once the second
  // record replaces it.
  const uint32_t handle = old->GetHandle();
  const uint32_t counter = ZQItemManager::GetHandleCounter();
  ZQItem* fresh = items.AddItem(GoodsRecord(7, 9), 31);
  EXPECT_EQ(fresh->GetHandle(), handle);
  EXPECT_EQ(ZQItemManager::GetHandleCounter(), counter) << "the counter does not move";
  EXPECT_EQ(items.Find(handle), fresh);
  EXPECT_EQ(items.GetCount(), 1u);
  EXPECT_EQ(fresh->GetCount(), 9);
  EXPECT_TRUE(fresh->HasAddReason(16));
  EXPECT_TRUE(fresh->HasAddReason(31));
  EXPECT_FALSE(fresh->HasRemovalReason(10));
  EXPECT_TRUE(reports.sink.records.empty()) << "the replaced object is not checked";

  // By id: the held item only gains the reason; not by id: always a new item, marked valid.
  ZQItem* same = items.AddOrUpdateItem(GoodsRecord(7, 50), 40, true);
  EXPECT_EQ(same, fresh);
  EXPECT_EQ(same->GetCount(), 9) << "fields are not refreshed";
  EXPECT_TRUE(same->HasAddReason(40));
  EXPECT_FALSE(same->IsValid());
  ZQItem* added = items.AddOrUpdateItem(GoodsRecord(8), 40, true);
  EXPECT_TRUE(added->IsValid());
  EXPECT_EQ(items.FindById(8), added);
  // This makes a second object for id 7 with its own handle. Only FindById keeps leading to the
  // earlier one, so the new item is reachable through its handle alone.
  ZQItem* loose = items.AddOrUpdateItem(GoodsRecord(7), 41, false);
  EXPECT_TRUE(loose->IsValid());
  EXPECT_NE(loose->GetHandle(), handle);
  EXPECT_EQ(items.FindById(7), fresh) << "the id index is untouched";
  EXPECT_EQ(items.AddOrUpdateItem(ItemProWriter().Type(9).Record(), 41, false), nullptr);

  // A removed id keeps its index entry: the next record of it reuses the handle.
  items.RemoveItem(handle, 16);
  EXPECT_EQ(items.FindById(7), nullptr);
  EXPECT_EQ(items.AddItem(GoodsRecord(7), 24)->GetHandle(), handle);
}

TEST(ZQItemManager, FewerRemovalThanAddReasonsIsReported) {
  // What counts is the number of recorded reasons on each side. One add against two removals
  // passes and two against one is reported. 0 and 66 lie outside the recorded range 1 to 65, so
  // row three compares none with none and row four one with none.
  const struct {
    const char* name;
    std::vector<int> added, removed;
    bool reported;
  } cases[] = {
      {"as many", {16}, {16, 10}, false},
      {"fewer", {16, 31}, {16}, true},
      {"reasons 0 and 66 record nothing", {0, 66}, {0}, false},
      {"never removed with a reason", {5}, {66}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedReportRecorder reports;
    ZQItemManager items;
    // The first reason of each list travels through AddItem and RemoveItem, the rest are set
    // directly on the item. The item pointer must not be used after RemoveItem.
    ZQItem* item = items.AddItem(GoodsRecord(3, 1, 4567), c.added[0]);
    for (size_t i = 1; i < c.added.size(); ++i) item->AddAddReason(c.added[i]);
    for (size_t i = 1; i < c.removed.size(); ++i) item->AddRemovalReason(c.removed[i]);
    items.RemoveItem(item->GetHandle(), c.removed[0]);
    EXPECT_EQ(items.GetCount(), 0u);
    ASSERT_EQ(reports.sink.records.size(), c.reported ? 1u : 0u);
    if (!c.reported) continue;
    const auto& record = reports.sink.records[0];
    EXPECT_EQ(record.Numbers(), (std::vector<int32_t>{12, ZQItem::kGoods, 4567}));
    std::vector<int> removed;
    // Applies the same range as the recording, so a removal given only reason 66 is expected to
    // report a text of zeros.
    for (int r : c.removed)
      if (r >= 1 && r <= 65) removed.push_back(r);
    const std::string addText = c.added == std::vector<int>{16, 31} ? TextOf({16, 31}) : TextOf({5});
    EXPECT_EQ(record.Texts(), (std::vector<std::string>{addText, removed.empty() ? TextOf({}) : TextOf({16})}));
  }
}

TEST(ZQItemManager, RemovalIfValidKeepsItemsTheServerNeverConfirmed) {
  ScopedReportRecorder reports;
  ZQItemManager items;
  // An item made locally by kind is not marked valid, unlike the one AddOrUpdateItem creates from
  // a record further down. That mark alone decides between the two results here.
  ZQItem* local = items.CreateItemByKind(ZQItem::kGoods, 100, 1);
  EXPECT_FALSE(items.RemoveItemIfValid(local->GetHandle(), 1));
  EXPECT_EQ(items.Find(local->GetHandle()), local);
  EXPECT_TRUE(local->HasRemovalReason(1)) << "the reason is still recorded";
  ZQItem* confirmed = items.AddOrUpdateItem(GoodsRecord(44), 27, true);
  EXPECT_TRUE(items.RemoveItemIfValid(confirmed->GetHandle(), 27));
  EXPECT_EQ(items.FindById(44), nullptr);
  // An unknown handle is a plain no for the conditional removal and does nothing in the
  // unconditional one. Neither leads to a report.
  EXPECT_FALSE(items.RemoveItemIfValid(9999999, 27));
  items.RemoveItem(9999999, 27);
  EXPECT_TRUE(reports.sink.records.empty());
}

TEST(ZQItemManager, ACloneIsANewItemWithOnlyItsOwnReason) {
  ZQItemManager items;
  ZQItem* source = items.AddItem(GoodsRecord(55, 4), 24);
  source->AddRemovalReason(3);
  ZQItem* copy = items.CloneItem(source, 58);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetHandle(), source->GetHandle());
  // The clone drops the server id, so the index entry for 55 cannot move from the source to the
  // copy.
  EXPECT_EQ(copy->GetId(), 0u);
  EXPECT_EQ(copy->GetCount(), 4);
  EXPECT_EQ(copy->GetAddReasons().count(), 1u);
  EXPECT_TRUE(copy->HasAddReason(58));
  EXPECT_EQ(copy->GetRemovalReasons().count(), 0u);
  EXPECT_EQ(items.FindById(55), source);
  EXPECT_EQ(items.CloneItem(nullptr, 58), nullptr);
  items.Add(nullptr);
  EXPECT_EQ(items.GetCount(), 2u);
}

}  // namespace
