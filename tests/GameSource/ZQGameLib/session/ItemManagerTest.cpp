// The item manager's two maps.
#include <gtest/gtest.h>

#include "GameSource/ZQGameLib/items/ZQItemManager.h"

namespace {

ZQItem* NewItem(uint64_t id) {
  ZQItem::Params p;
  p.id = id;
  return new ZQItem(p);
}

TEST(ZQItemManager, ItemsAreFoundByIdAndRemovedFromBothMaps) {
  ZQItemManager items;
  ZQItem* a = items.AddItem(NewItem(5000000000ull));
  ZQItem* b = items.AddItem(NewItem(7));
  const uint32_t handleOf7 = b->GetHandle();
  ZQItem* again = items.AddItem(NewItem(7));  // an id already held: the old item goes, its handle stays
  EXPECT_EQ(again->GetHandle(), handleOf7);
  EXPECT_EQ(items.Find(handleOf7), again);
  EXPECT_EQ(items.GetCount(), 2u);
  EXPECT_EQ(items.FindById(5000000000ull), a);
  EXPECT_EQ(items.Find(a->GetHandle()), a);
  items.RemoveItem(a->GetHandle(), 59);
  EXPECT_EQ(items.FindById(5000000000ull), nullptr);
  EXPECT_EQ(items.GetCount(), 1u);
  items.Remove(handleOf7);  // by handle: the id map forgets it too
  EXPECT_EQ(items.FindById(7), nullptr);
  EXPECT_EQ(items.GetCount(), 0u);
  items.RemoveItem(handleOf7, 59);
  EXPECT_EQ(items.AddItem(nullptr), nullptr);
  items.AddItem(NewItem(8));  // left for the destructor
}

}  // namespace
