// The item container base and its small members: placing items by slot with displacement and
// removal reasons, the id index across rebuilds, observers and the change counter.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"

using namespace itemtest;

namespace {

// Drives the slot containers and checks their handles, id index, notices, removal reasons and
// change counter. An item names its own slot, SetItem files it there, and Rebuild brings the id
// index in line with the slots. Where an ItemWorld is used it is declared before the container, so
// the manager is still installed when the container releases its items. Observer lists are cleared
// after the setup, which leaves only the step under test to compare. FakeWindow makes an address
// that these tests only compare.
GeWindow* FakeWindow(uintptr_t n) { return reinterpret_cast<GeWindow*>(n); }

}  // namespace

// Item 1 moves from slot 3 to slot 7 in each case. An occupant of slot 7 leaves the container
// either way, but it is deleted from the manager only if its own slot still says 7; one that
// already names slot 9 lives on there. The occupant's notice comes before the mover's.
TEST(ItemContainer, SetItemPlacesDisplacesAndNotifies) {
  enum Occupant { kNone, kStaysAtTarget, kNamesOtherSlot };
  const struct {
    const char* name;
    Occupant occupant;
    std::vector<uint64_t> notices;
    std::vector<Removal> removals;
  } cases[] = {
      {"into an empty slot", kNone, {1}, {}},
      {"onto an item still naming the slot", kStaysAtTarget, {2, 1}, {{2, kRemovedByDisplacement}}},
      {"onto an item that moved away", kNamesOtherSlot, {2, 1}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ItemWorld world;
    GeBagInfoData bag;
    RecordingObserver seen;
    bag.AddObserver(&seen);
    ZQItem* moving = world.Add(1, 3);
    bag.SetItem(moving);
    ZQItem* occupant = nullptr;
    if (c.occupant != kNone) {
      occupant = world.Add(2, 7);
      bag.SetItem(occupant);
      // Only the item's own slot changes here. Without another SetItem the bag still holds the
      // item at 7, which is the disagreement this case needs.
      if (c.occupant == kNamesOtherSlot) occupant->SetSlot(9);
    }
    // Placing the two items has already sent notices and raised the counter, so the list is
    // emptied and the count remembered before the move.
    seen.changed.clear();
    const uint32_t before = bag.GetChangeCount();

    // SetItem reads the target from the item, so the new slot has to be set first.
    moving->SetSlot(7);
    bag.SetItem(moving);
    EXPECT_EQ(bag.GetHandleAt(3), 0u);
    EXPECT_EQ(bag.GetItemAt(7), moving);
    EXPECT_EQ(seen.changed, c.notices);
    // The counter rises once per notice: by 1 into an empty slot, by 2 when an occupant gives way.
    EXPECT_EQ(bag.GetChangeCount() - before, c.notices.size());
    EXPECT_EQ(Removals(), c.removals);
    // Without an occupant id 2 was never added, so a null answer is right there too.
    EXPECT_EQ(world.Manager().FindById(2) != nullptr, c.occupant == kNamesOtherSlot);
  }
}

TEST(ItemContainer, SetItemOutsideTheSlotsChangesNothing) {
  // Slots run from 0 to 168, so 169 is the first one past the end.
  for (int32_t slot : {169, -1, 1000}) {
    ItemWorld world;
    GeBagInfoData bag;
    RecordingObserver seen;
    bag.AddObserver(&seen);
    bag.SetItem(world.Add(1, slot));
    for (int32_t s = 0; s < GeBagInfoData::kSlotCount; ++s) ASSERT_EQ(bag.GetHandleAt(s), 0u) << slot;
    EXPECT_TRUE(seen.changed.empty()) << slot;
    EXPECT_EQ(bag.GetChangeCount(), 0u) << slot;
  }
}

TEST(ItemContainer, NothingHappensWithoutAnItemManager) {
  ItemParams p;
  p.id = 5;
  p.slot = 2;
  TestGoods loose(p);
  // Holds only if earlier tests put the manager back, as ItemWorld's destructor does.
  ASSERT_EQ(GetItemManager(), nullptr);
  GeBagInfoData bag;
  bag.SetItem(&loose);
  bag.ClearSlot(2);
  bag.Rebuild();
  EXPECT_EQ(bag.GetHandleAt(2), 0u);
  EXPECT_EQ(bag.GetItemAt(2), nullptr);
  EXPECT_TRUE(bag.GetIndex().empty());
}

TEST(ItemContainer, AContainerOutlivingItsItemManagerReadsEmptyAndReleasesNothing) {
  ItemParams p;
  p.id = 5;
  p.slot = 2;
  ASSERT_EQ(GetItemManager(), nullptr);
  GeBagInfoData bag;
  // The manager is held by pointer so that it can be destroyed in the middle of the test, while
  // the bag still has an item.
  auto manager = std::make_unique<ZQItemManager>();
  SetItemManager(manager.get());
  bag.SetItem(manager->AddItem(NewTestItem(p), 0));
  // Shows that the item was readable at first, so the null below comes from the manager's end.
  ASSERT_NE(bag.GetItemAt(2), nullptr);
  // The world goes before the record: the containers no longer reach the manager.
  manager.reset();
  EXPECT_EQ(GetContainerItems(), nullptr);
  EXPECT_EQ(bag.GetItemAt(2), nullptr);
  bag.Rebuild();
  bag.ClearSlot(2);
  EXPECT_TRUE(bag.GetIndex().empty());
  EXPECT_NE(bag.GetHandleAt(2), 0u);  // kept: nothing can take it out
  // The bag still holds a handle here, and releasing it must cope with there being no manager.
  bag.ReleaseAll();
}

TEST(ItemContainer, RebuildFollowsMovesKeepsMarksAndDropsStaleEntries) {
  ItemWorld world;
  GeBagInfoData bag;
  ZQItem* a = world.Add(0x8000000000000001ull, 3);  // an id above 2^63 keys like any other
  ZQItem* b = world.Add(2, 10);
  bag.SetItem(a);
  bag.SetItem(b);
  bag.Rebuild();
  ASSERT_NE(bag.FindEntryByItemId(a->GetId()), nullptr);
  // The mark is set on the entry by hand. The second Rebuild has to carry it over by item id,
  // since the item's slot changes from 3 to 5 in between.
  bag.FindEntryByItemId(a->GetId())->mark = 1;

  // a moves to 5; b names 11 but a new item takes its slot 10, so b stays in the manager unplaced.
  a->SetSlot(5);
  bag.SetItem(a);
  // b must name another slot before c arrives; if it still named 10, the displacement would delete
  // it from the manager and the assertion below would fail.
  b->SetSlot(11);
  ZQItem* c = world.Add(3, 10);
  bag.SetItem(c);
  ASSERT_NE(world.Manager().FindById(2), nullptr);
  bag.Rebuild();

  const GeInfoDataBase::IndexEntry* moved = bag.FindEntryByItemId(a->GetId());
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->slot, 5u);
  EXPECT_EQ(moved->mark, 1);
  EXPECT_EQ(bag.FindEntryByItemId(2), nullptr);
  ASSERT_NE(bag.FindEntryByItemId(3), nullptr);
  EXPECT_EQ(bag.FindEntryByItemId(3)->mark, 0);
  EXPECT_EQ(bag.GetItemById(3), c);
  // The lookup by id covers the items placed in this bag, not all those in the manager, where b
  // still exists.
  EXPECT_EQ(bag.GetItemById(2), nullptr);
  EXPECT_EQ(bag.GetIndex().size(), 2u);
}

TEST(ItemContainer, ClearSlotAndReleaseGiveTheirReasons) {
  ItemWorld world;
  RecordingObserver seen;
  {
    GeBagInfoData bag;
    bag.AddObserver(&seen);
    bag.SetItem(world.Add(1, 0));
    // The first and the last valid slot are filled, so the release has to cover both ends.
    bag.SetItem(world.Add(2, 168));
    bag.SetItem(world.Add(3, 40));
    seen.changed.clear();
    bag.ClearSlot(40);
    EXPECT_EQ(seen.changed, std::vector<uint64_t>{3});
    EXPECT_EQ(bag.GetHandleAt(40), 0u);
    const uint32_t counter = bag.GetChangeCount();
    bag.ClearSlot(40);   // empty: nothing
    bag.ClearSlot(169);  // invalid: nothing
    EXPECT_EQ(bag.GetChangeCount(), counter);
    EXPECT_EQ(Removals(), (std::vector<Removal>{{3, kRemovedByClearSlot}}));
    seen.changed.clear();
  }
  // The bag's end takes its items out of the manager in slot order, telling nobody.
  EXPECT_EQ(Removals(), (std::vector<Removal>{{3, kRemovedByClearSlot}, {1, kRemovedByRelease}, {2, kRemovedByRelease}}));
  EXPECT_TRUE(seen.changed.empty());
  EXPECT_EQ(world.Manager().GetCount(), 0u);
}

TEST(ItemContainer, ObserversAndTheChangeCounter) {
  ItemWorld world;
  GeHorseStoreInfoData stable;
  stable.NotifyObservers(77);  // no observer: the counter still rises
  EXPECT_EQ(stable.GetChangeCount(), 1u);

  RecordingObserver first, second;
  first.answer = nullptr;
  second.answer = FakeWindow(0x40);
  stable.AddObserver(&first);
  // A null observer between two real ones must not stop the calls from reaching the second.
  stable.AddObserver(nullptr);
  stable.AddObserver(&second);
  stable.SetItem(world.Add(1, 0));
  stable.SetItem(world.Add(2, 14));
  first.changed.clear();
  second.changed.clear();
  // Goes through the slots in order and tells each observer of the items held: id 1 in slot 0,
  // then id 2 in slot 14, and nothing for the empty slots between.
  stable.NotifyAll();
  EXPECT_EQ(first.changed, (std::vector<uint64_t>{1, 2}));
  EXPECT_EQ(second.changed, first.changed);
  stable.RefreshObservers();
  EXPECT_EQ(first.refreshes + second.refreshes, 2);
  // The first observer answers null, so the search goes on to the second and returns its window.
  EXPECT_EQ(stable.FindObserverWindow(100, true), FakeWindow(0x40));
  ASSERT_EQ(first.asked.size(), 1u);
  EXPECT_EQ(first.asked[0].goodsId, 100);
  EXPECT_TRUE(first.asked[0].equipment);
  EXPECT_EQ(stable.IndexOfHandle(world.Manager().FindById(2)->GetHandle()), 14);
  // Empty slots hold handle 0, so a plain search would answer 1, the first empty slot; handle 0
  // has to give -1.
  EXPECT_EQ(stable.IndexOfHandle(0), -1);
  // The observers go before the stable: they leave it first.
  stable.RemoveObserver(&first);
  stable.RemoveObserver(&second);
}

TEST(ItemContainer, AContainerThatGoesTellsItsObservers) {
  struct GoneObserver : RecordingObserver {
    void OnContainerGone(GeInfoDataBase* container) override { gone.push_back(container); }
    std::vector<GeInfoDataBase*> gone;
  };
  GoneObserver view;
  GeInfoDataBase* address = nullptr;
  {
    GeHorseBreedInfoData pen;
    // The address is kept for comparison only, as the pen is gone by the time it is used.
    address = &pen;
    pen.AddObserver(&view);
    pen.AddObserver(nullptr);
  }
  EXPECT_EQ(view.gone, std::vector<GeInfoDataBase*>{address});
}

// An observer that registers more observers while it is told (a panel rebuilding its slots).
class GrowingObserver : public RecordingObserver {
public:
  explicit GrowingObserver(GeInfoDataBase* c) : container(c) {}
  void OnItemChanged(uint64_t itemId) override {
    RecordingObserver::OnItemChanged(itemId);
    // Registers 64 observers while the container is going through its list, enough to make a
    // growing list move its storage during the walk.
    for (auto& o : extra) container->AddObserver(&o);
  }
  GeInfoDataBase* container;
  RecordingObserver extra[64];
};

TEST(ItemContainer, ObserversAddedDuringANoticeAreToldNextTime) {
  ItemWorld world;
  GeHorseBreedInfoData pen;
  GrowingObserver growing(&pen);
  pen.AddObserver(&growing);
  pen.NotifyObservers(5);
  EXPECT_EQ(growing.changed, std::vector<uint64_t>{5});
  EXPECT_TRUE(growing.extra[0].changed.empty());
  pen.NotifyObservers(6);
  // The extras, registered during notice 5, hear 6 once, although the same 64 are passed to
  // AddObserver again during this notice.
  EXPECT_EQ(growing.extra[63].changed, std::vector<uint64_t>{6});
}

TEST(ItemContainer, MemberSlotRules) {
  GeHorseBreedInfoData pen;
  GeHorseStoreInfoData stable;
  GeOtherBagInfoData other;
  EXPECT_EQ(pen.GetSlotCount(), 3);
  EXPECT_EQ(stable.GetSlotCount(), 15);
  EXPECT_EQ(stable.GetValue(), 0u);
  const struct {
    const GeInfoDataBase* container;
    int32_t slot;
    bool valid;
  } cases[] = {{&pen, 2, true},     {&pen, 3, false},    {&pen, -1, false},  {&stable, 14, true},
               {&stable, 15, false}, {&other, 0, true}, {&other, 1, false}, {&other, -1, false}};
  for (const auto& c : cases) EXPECT_EQ(c.container->IsValidSlot(c.slot), c.valid) << c.slot;

  // The other-bag view grows to its count and never shrinks; its count decides validity.
  EXPECT_EQ(other.GetSlotCount(), 1);
  other.SetSlotCount(5);
  EXPECT_EQ(other.GetSlotCount(), 5);
  EXPECT_TRUE(other.IsValidSlot(4));
  other.SetSlotCount(2);
  EXPECT_EQ(other.GetSlotCount(), 5);
  // Five slots remain stored, but the count of 2 now ends the valid range at slot 1.
  EXPECT_FALSE(other.IsValidSlot(2));
  other.SetSlotCount(-3);
  // A negative count leaves no valid slot, not even 0, and reading a handle there gives 0.
  EXPECT_FALSE(other.IsValidSlot(0));
  EXPECT_EQ(other.GetHandleAt(0), 0u);
}
