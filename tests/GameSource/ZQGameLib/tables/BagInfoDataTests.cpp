// The player's bag: slot arithmetic of the seven ranges, the bag-info sizes, placement of
// incoming items and stacks, counts and mount queries over fake items.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"

using namespace itemtest;

namespace {

// Open and shown counts per kind for a SCENE_MSGID_BAG_INFO body.
struct BagSizes {
  // The five pairs belong to bag kinds 2 to 6 in this order. Open is how many places can take
  // items; total is how many are shown, which for the goods also moves the start of the materials
  // placement.
  int32_t goodsOpen = 40, materialsOpen = 10, mountsOpen = 6, fourthOpen = 3, materialsExtOpen = 1;
  int32_t goodsTotal = 96, materialsTotal = 40, mountsTotal = 6, fourthTotal = 3, materialsExtTotal = 1;
};

// Open counts lie at bytes 8 to 27 and totals at bytes 40 to 59, all little-endian. The rest stays
// 0xEE, so a read from a wrong offset gives an obviously wrong number. The size argument cuts the
// finished body to test short input.
std::vector<uint8_t> BagInfoBody(const BagSizes& s, size_t size = GeBagInfoData::kBagInfoSize) {
  std::vector<uint8_t> b(GeBagInfoData::kBagInfoSize, 0xEE);
  const int32_t open[5] = {s.goodsOpen, s.materialsOpen, s.mountsOpen, s.fourthOpen, s.materialsExtOpen};
  const int32_t total[5] = {s.goodsTotal, s.materialsTotal, s.mountsTotal, s.fourthTotal, s.materialsExtTotal};
  for (int i = 0; i < 5; ++i) {
    PutLeU32(b.data(), 8 + 4 * i, static_cast<uint32_t>(open[i]));
    PutLeU32(b.data(), 40 + 4 * i, static_cast<uint32_t>(total[i]));
  }
  b.resize(size);
  return b;
}

// The slot is the absolute bag slot, not an index within a range; the tests pass -1 for an item
// that is not in the bag yet.
ItemParams Goods(uint64_t id, int32_t slot, int32_t goodsId, int32_t count, int32_t maxStack, bool bound) {
  ItemParams p;
  p.id = id;
  p.slot = slot;
  p.goodsId = goodsId;
  p.stackCount = count;
  p.maxStack = maxStack;
  p.flags = bound ? ZQItem::kFlagBound : 0u;
  return p;
}

// Places the items and rebuilds.
void Fill(GeBagInfoData& bag, ItemWorld& world, const std::vector<ItemParams>& items) {
  // Rebuild comes after all items are set, since the occupancy counts are taken there and not in
  // SetItem.
  for (const ItemParams& p : items) bag.SetItem(world.Add(p));
  bag.Rebuild();
}

}  // namespace

TEST(BagInfoData, SlotArithmeticAtTheRangeEdges) {
  // First and last places of the seven ranges, which follow each other without gaps: 0 to 19, 20
  // to 115, 116 to 155, 156 to 161, 162 to 164, 165 alone, and 166 to 168. For example kind 3
  // index 39 is 116 + 39 = 155.
  const struct {
    int32_t kind, index, slot;
  } edges[] = {{1, 0, 0},    {1, 19, 19},   {2, 0, 20},    {2, 95, 115},  {3, 0, 116}, {3, 39, 155}, {4, 0, 156},
               {4, 5, 161},  {5, 0, 162},   {5, 2, 164},   {6, 0, 165},   {7, 0, 166}, {7, 2, 168}};
  for (const auto& e : edges) {
    EXPECT_EQ(GeBagInfoData::ToSlot(e.kind, e.index), e.slot);
    // Start values that no valid slot yields, so the checks show that FromSlot wrote both results.
    int32_t kind = -9;
    uint16_t index = 999;
    ASSERT_TRUE(GeBagInfoData::FromSlot(e.slot, kind, index)) << e.slot;
    EXPECT_EQ(kind, e.kind) << e.slot;
    EXPECT_EQ(index, e.index) << e.slot;
  }
  for (int32_t kind : {0, 8, -1}) EXPECT_EQ(GeBagInfoData::ToSlot(kind, 0), -1) << kind;
  // 169 is the first slot past the last range. On failure FromSlot must leave both out parameters
  // as they were.
  for (int32_t slot : {169, -1, 0x7FFFFFFF}) {
    int32_t kind = -9;
    uint16_t index = 999;
    EXPECT_FALSE(GeBagInfoData::FromSlot(slot, kind, index)) << slot;
    EXPECT_EQ(kind, -9);
    EXPECT_EQ(index, 999);
  }
  // Types 7 and 10 lie between valid ones and still map to kind 0, so the kind cannot be had by
  // subtracting a constant from the type.
  const int32_t types[][2] = {{3, 1}, {4, 2}, {5, 3}, {6, 4}, {8, 5}, {9, 6}, {11, 7}, {7, 0}, {10, 0}, {0, 0}};
  for (const auto& t : types) EXPECT_EQ(GeBagInfoData::KindOfContainerType(t[0]), t[1]) << t[0];
}

TEST(BagInfoData, SizesFromTheBagInfoBody) {
  GeBagInfoData bag;
  // A bag that has not received any sizes already answers that it is complete.
  EXPECT_TRUE(bag.IsComplete());
  BagSizes s;
  s.goodsOpen = 41;
  s.materialsOpen = 11;
  s.mountsOpen = 4;
  s.fourthOpen = 2;
  s.materialsExtOpen = 1;
  s.goodsTotal = 96;
  s.materialsTotal = 39;
  s.mountsTotal = 6;
  s.fourthTotal = 3;
  s.materialsExtTotal = 5;
  const std::vector<uint8_t> body = BagInfoBody(s);
  ASSERT_TRUE(bag.SetSizes(body.data(), body.size()));
  // One body raises each counter once, not once per kind.
  EXPECT_EQ(bag.GetChangeCount(), 1u);
  EXPECT_EQ(bag.GetSizeChangeCount(), 1u);
  const struct {
    int32_t kind, open, total;
  } want[] = {{2, 41, 96}, {3, 11, 39}, {4, 4, 6}, {5, 2, 3}, {6, 1, 5}};
  for (const auto& w : want) {
    int32_t open = -1, total = -1;
    bag.GetSizes(w.kind, open, total);
    EXPECT_EQ(open, w.open) << w.kind;
    EXPECT_EQ(total, w.total) << w.kind;
  }
  // Kinds 1 and 7 have no sizes in the body, and 0 and 8 are no kinds; GetSizes leaves the
  // caller's values alone for all four.
  for (int32_t kind : {1, 7, 0, 8}) {
    int32_t open = -5, total = -6;
    bag.GetSizes(kind, open, total);
    EXPECT_EQ(open, -5) << kind;
    EXPECT_EQ(total, -6) << kind;
  }

  // Short bodies are refused and change nothing.
  for (size_t size : {size_t{0}, size_t{8}, size_t{59}}) {
    // The short body carries a different goods count, so taking over even part of it would turn
    // the 41 checked below into 1. A length of 59 is one byte short of the last total, which ends
    // at byte 60.
    BagSizes other;
    other.goodsOpen = 1;
    const std::vector<uint8_t> cut = BagInfoBody(other, size);
    EXPECT_FALSE(bag.SetSizes(size ? cut.data() : nullptr, size)) << size;
  }
  int32_t open = 0, total = 0;
  bag.GetSizes(2, open, total);
  EXPECT_EQ(open, 41);
  EXPECT_EQ(bag.GetChangeCount(), 1u);
  EXPECT_EQ(bag.GetSizeChangeCount(), 1u);
}

TEST(BagInfoData, FirstEmptySlotOfTheMaterialsFollowsTheShownGoods) {
  // The materials are placed right after the shown goods, at 20 + goodsTotal: 20 + 96 = 116, but
  // 20 + 60 = 80. This differs from ToSlot, which puts kind 3 index 0 at 116 whatever the sizes
  // are.
  const struct {
    int32_t goodsTotal;
    int32_t first;
  } cases[] = {{96, 116}, {60, 80}};
  for (const auto& c : cases) {
    ItemWorld world;
    GeBagInfoData bag;
    BagSizes s;
    s.goodsTotal = c.goodsTotal;
    const std::vector<uint8_t> body = BagInfoBody(s);
    ASSERT_TRUE(bag.SetSizes(body.data(), body.size()));
    EXPECT_EQ(bag.FirstEmptySlot(3), c.first);
    bag.SetItem(world.Add(1, c.first));
    EXPECT_EQ(bag.FirstEmptySlot(3), c.first + 1);
    // Fills the other nine of the ten open places. The id is slot + 1, so that it cannot repeat id
    // 1, which was used for the first place.
    for (int32_t slot = c.first + 1; slot < c.first + 10; ++slot) bag.SetItem(world.Add(static_cast<uint64_t>(slot) + 1, slot));
    EXPECT_EQ(bag.FirstEmptySlot(3), -1) << "ten open places, all taken";
    // Kind 1 gets no free slot although nothing is worn: the search does not serve that range.
    EXPECT_EQ(bag.FirstEmptySlot(1), -1);
  }
  // Goods: the first of [20, 20 + open).
  ItemWorld world;
  GeBagInfoData bag;
  const std::vector<uint8_t> body = BagInfoBody(BagSizes{});
  bag.SetSizes(body.data(), body.size());
  // With slot 20 taken the next goods place is 21, well within the 40 open ones.
  bag.SetItem(world.Add(1, 20));
  EXPECT_EQ(bag.FirstEmptySlot(2), 21);
}

TEST(BagInfoData, ServerSizesBeyondTheBagStayInside) {
  ItemWorld world;
  GeBagInfoData bag;
  BagSizes s;
  // 20 + 0x7FFFFFF0 does not fit in 32 signed bits, so a materials start computed plainly from the
  // shown goods would wrap to a negative slot. FirstEmptySlot has to answer -1 instead.
  s.goodsOpen = 0x7FFFFFFF;
  s.goodsTotal = 0x7FFFFFF0;
  s.materialsOpen = 500;
  s.fourthOpen = 1000;
  const std::vector<uint8_t> body = BagInfoBody(s);
  ASSERT_TRUE(bag.SetSizes(body.data(), body.size()));
  EXPECT_EQ(bag.FirstEmptySlot(3), -1);
  // Every slot from 20 to the end is filled, so a search that trusted the huge open counts would
  // find no free place and run on past the last slot, 168.
  for (int32_t slot = 20; slot < 169; ++slot) bag.SetItem(world.Add(static_cast<uint64_t>(slot), slot));
  EXPECT_EQ(bag.FirstEmptySlot(2), -1);
  int32_t index = -1;
  EXPECT_FALSE(bag.ChooseGoodsExtensionSlot(index));  // occupied, but not by extensions
  // Goods 5 differs in nothing that matters from an ordinary item; with no free place in the goods
  // range, the search for a destination must fail.
  ItemParams item = Goods(999, -1, 5, 1, 20, false);
  int32_t slot = -2;
  EXPECT_FALSE(bag.FindDestinationSlot(world.Add(item), slot));
}

TEST(BagInfoData, OccupancyIsRecountedPerRangeOnRebuild) {
  ItemWorld world;
  GeBagInfoData bag;
  Fill(bag, world, {Goods(1, 0, 1, 1, 1, false), Goods(2, 20, 1, 1, 1, false), Goods(3, 115, 1, 1, 1, false),
                    Goods(4, 116, 1, 1, 1, false), Goods(5, 161, 1, 1, 1, false), Goods(6, 164, 1, 1, 1, false),
                    Goods(7, 165, 1, 1, 1, false), Goods(8, 166, 1, 1, 1, false), Goods(9, 168, 1, 1, 1, false)});
  // Indexed by kind, with entry 0 unused. Slots 20 and 115 give kind 2 its two, and slots 166 and
  // 168 do the same for kind 7. The item in slot 0 is not counted: kind 1 stays at 0.
  const int32_t want[8] = {0, 0, 2, 1, 1, 1, 1, 2};
  for (int32_t kind = 1; kind <= 7; ++kind) EXPECT_EQ(bag.GetOccupiedCount(kind), want[kind]) << kind;
  EXPECT_EQ(bag.GetOccupiedCount(8), 0);
  // ClearSlot is followed by Rebuild before the count is read, as the counts are refreshed there.
  bag.ClearSlot(20);
  bag.Rebuild();
  EXPECT_EQ(bag.GetOccupiedCount(2), 1);
}

TEST(BagInfoData, DestinationPrefersAStackOfTheSameBoundState) {
  // Goods open 3: slots 20, 21, 22. The moving item: goods 7, count 2, bound.
  const struct {
    const char* name;
    std::vector<ItemParams> held;
    bool found;
    int32_t slot;
  } cases[] = {
      {"empty bag", {}, true, 20},
      {"same-state stack with room", {Goods(1, 20, 9, 1, 1, false), Goods(2, 21, 7, 8, 10, true)}, true, 21},
      {"same-state stack without room", {Goods(2, 20, 7, 9, 10, true)}, true, 21},
      {"other-state stack, a free slot", {Goods(2, 20, 7, 1, 10, false)}, true, 21},
      {"other-state stack, bag full",
       {Goods(1, 20, 7, 1, 10, false), Goods(2, 21, 9, 1, 1, false), Goods(3, 22, 9, 1, 1, false)},
       true,
       20},
      {"full, no room anywhere",
       {Goods(1, 20, 7, 9, 10, false), Goods(2, 21, 9, 1, 1, false), Goods(3, 22, 9, 1, 1, false)},
       false,
       -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ItemWorld world;
    GeBagInfoData bag;
    BagSizes s;
    s.goodsOpen = 3;
    const std::vector<uint8_t> body = BagInfoBody(s);
    bag.SetSizes(body.data(), body.size());
    Fill(bag, world, c.held);
    // The moving item is only created in the world, never set into the bag, so it cannot be found
    // as its own destination.
    ZQItem* moving = world.Add(Goods(50, -1, 7, 2, 10, true));
    int32_t slot = -99;
    EXPECT_EQ(bag.FindDestinationSlot(moving, slot), c.found);
    EXPECT_EQ(slot, c.slot);
  }
}

TEST(BagInfoData, MaterialsGoToTheMaterialsPlacement) {
  tabletest::StoredTables tables;
  // The second value of a row is the goods' bag kind; it alone sends goods 7 to the materials and
  // goods 8 to the goods range.
  LoadGoodsRows(tables.Store(), {{7, GeBagInfoData::kMaterialsBagKind}, {8, 1}});
  ItemWorld world;
  GeBagInfoData bag;
  BagSizes s;
  s.goodsTotal = 60;
  const std::vector<uint8_t> body = BagInfoBody(s);
  bag.SetSizes(body.data(), body.size());
  ItemParams p = Goods(1, -1, 7, 1, 1, false);
  int32_t slot = -1;
  EXPECT_TRUE(bag.FindDestinationSlot(world.Add(p), slot));
  // The first materials place is 20 + 60 = 80. The bag stays empty throughout, since
  // FindDestinationSlot only looks for a place and does not put the item there.
  EXPECT_EQ(slot, 80);
  p.id = 2;
  p.goodsId = 8;
  EXPECT_TRUE(bag.FindDestinationSlot(world.Add(p), slot));
  EXPECT_EQ(slot, 20);
  // A null item is answered with false rather than read.
  EXPECT_FALSE(GeBagInfoData::IsMaterialItem(nullptr));
}

TEST(BagInfoData, CollectStacksInBoundOrder) {
  // Goods bag index 0: bound stack of 3; index 4: unbound stack of 5; index 6: other goods.
  struct Pick {
    uint16_t index;
    uint32_t count;
  };
  // Order 1 takes bound stacks first and order 2 unbound ones; 0 and 3 go by place, which here
  // gives the same picks as order 1. Six are needed: order 2 takes all 5 at index 4 and the last 1
  // from index 0, while the others take 3 and then 3 of the 5.
  const struct {
    int32_t order;
    bool covered;
    std::vector<Pick> picks;
    uint32_t left;
  } cases[] = {
      {1, true, {{0, 3}, {4, 3}}, 0},
      {2, true, {{4, 5}, {0, 1}}, 0},
      {0, true, {{0, 3}, {4, 3}}, 0},
      {3, true, {{0, 3}, {4, 3}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    ItemWorld world;
    GeBagInfoData bag;
    Fill(bag, world, {Goods(1, 20, 7, 3, 10, true), Goods(2, 24, 7, 5, 10, false), Goods(3, 26, 8, 9, 10, false)});
    GeStackRequest request;
    request.goodsId = 7;
    request.needed = 6;
    EXPECT_EQ(bag.CollectStacks(request, c.order, 0), c.covered);
    ASSERT_EQ(request.picks.size(), c.picks.size());
    for (size_t i = 0; i < c.picks.size(); ++i) {
      // A pick names kind and index within the range, not the slot: slot 24 is kind 2, index 4.
      EXPECT_EQ(request.picks[i].kind, 2);
      EXPECT_EQ(request.picks[i].index, c.picks[i].index) << i;
      EXPECT_EQ(request.picks[i].count, c.picks[i].count) << i;
    }
    // CollectStacks counts the request's needed down as it picks, so it ends as the amount still
    // missing.
    EXPECT_EQ(request.needed, c.left);
  }

  // Not enough: order 0 stops after one pass over all, order 1 gathers both states; an order
  // outside 0..2 sees every stack once only.
  for (int32_t order : {0, 1, 3}) {
    ItemWorld world;
    GeBagInfoData bag;
    Fill(bag, world, {Goods(1, 20, 7, 3, 10, true), Goods(2, 24, 7, 5, 10, false)});
    GeStackRequest request;
    request.goodsId = 7;
    request.needed = 20;
    // A shortfall returns false but keeps the picks: 20 - 3 - 5 = 12 stay open. Exactly two picks
    // also prove that no stack is taken twice when two passes are made.
    EXPECT_FALSE(bag.CollectStacks(request, order, 0)) << order;
    EXPECT_EQ(request.picks.size(), 2u) << order;
    EXPECT_EQ(request.needed, 12u) << order;
  }

  // The excluded handle is skipped.
  ItemWorld world;
  GeBagInfoData bag;
  Fill(bag, world, {Goods(1, 20, 7, 3, 10, true), Goods(2, 24, 7, 5, 10, true)});
  GeStackRequest request;
  request.goodsId = 7;
  request.needed = 5;
  // The third argument is an item handle, not an id; the calls above pass 0 to leave nothing out.
  // Without the stack of 3, the one at index 4 covers all 5.
  EXPECT_TRUE(bag.CollectStacks(request, 1, world.Manager().FindById(1)->GetHandle()));
  ASSERT_EQ(request.picks.size(), 1u);
  EXPECT_EQ(request.picks[0].index, 4);
}

TEST(BagInfoData, GoodsExtensionPlacePrefersEmptyThenSmallest) {
  // Goods 508 and 504 extend the goods bag by 8 and 4 places, 502 the materials bag by 2.
  constexpr int32_t add8 = 508, add4 = 504, add2mats = 502;
  // Slots 162 to 164 are the places of kind 5, so the index checked below is slot - 162.
  auto ext = [](uint64_t id, int32_t slot, int32_t goods) { return Goods(id, slot, goods, 1, 1, false); };
  const struct {
    const char* name;
    int32_t open;
    std::vector<ItemParams> held;
    bool found;
    int32_t index;
  } cases[] = {
      {"first place free", 3, {}, true, 0},
      {"an empty place wins", 3, {ext(1, 162, add4), ext(2, 163, add8)}, true, 2},
      {"all taken: the smallest extension", 3, {ext(1, 162, add8), ext(2, 163, add4), ext(3, 164, add4)}, true, 1},
      {"materials extensions do not count", 2, {ext(1, 162, add2mats), ext(2, 163, add8)}, true, 1},
      {"nothing qualifies", 1, {ext(1, 162, add2mats)}, false, -7},
      {"no open place", 0, {}, false, -7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tabletest::StoredTables tables;
    // The columns are goods id, bag kind, use kind and the number of places added. Use kind and
    // number decide the choice: goods 502 adds only 2 places, yet is passed over because it
    // extends the materials.
    LoadGoodsRows(tables.Store(), {{add8, 0, GeBagInfoData::kUseExtendsGoods, 8},
                                   {add4, 0, GeBagInfoData::kUseExtendsGoods, 4},
                                   {add2mats, 0, GeBagInfoData::kUseExtendsMaterials, 2}});
    ItemWorld world;
    GeBagInfoData bag;
    BagSizes s;
    s.fourthOpen = c.open;
    const std::vector<uint8_t> body = BagInfoBody(s);
    bag.SetSizes(body.data(), body.size());
    Fill(bag, world, c.held);
    int32_t index = -7;
    EXPECT_EQ(bag.ChooseGoodsExtensionSlot(index), c.found);
    EXPECT_EQ(index, c.index);
  }
  GeBagInfoData bag;
  int32_t index = -1;
  // A bag without any sizes received still offers index 0 for a materials extension.
  EXPECT_TRUE(bag.ChooseMaterialsExtensionSlot(index));
  EXPECT_EQ(index, 0);
}

TEST(BagInfoData, CountsAndQueries) {
  tabletest::StoredTables tables;
  LoadGoodsRows(tables.Store(), {{7, 0, 9}, {70, 0, 9}});  // goods 7 and 70: use kind 9
  ItemWorld world;
  GeBagInfoData bag;
  // Goods 7 appears three times: worn in slot 3 as equipment with count 1, in slot 31 as a bound
  // stack of 4, and in slot 116 as an unbound stack of 6. The set 40 has two worn pieces and one
  // carried in slot 30.
  ItemParams worn = Goods(1, 3, 7, 1, 1, false);
  worn.kind = ZQItem::kEquip;
  worn.setId = 40;
  ItemParams worn2 = Goods(2, 5, 11, 1, 1, false);
  worn2.kind = ZQItem::kEquip;
  worn2.setId = 40;
  ItemParams carried = Goods(3, 30, 12, 1, 1, false);
  carried.kind = ZQItem::kEquip;
  carried.setId = 40;
  ItemParams special = Goods(4, 31, 7, 4, 10, true);
  ItemParams specialEquip = Goods(5, 32, 70, 1, 1, false);
  specialEquip.kind = ZQItem::kEquip;
  Fill(bag, world, {worn, worn2, carried, special, specialEquip, Goods(6, 116, 7, 6, 10, false)});

  // The second argument selects all, bound or unbound for 0, 1 and 2. All is 1 + 4 + 6 = 11, and
  // unbound is 1 + 6 = 7, so the worn piece and the materials range both count.
  EXPECT_EQ(bag.CountItem(7, 0), 11);
  EXPECT_EQ(bag.CountItem(7, 1), 4);
  EXPECT_EQ(bag.CountItem(7, 2), 7);
  // Here the argument is the bound flag itself, 1 or 0, so 2 matches nothing. It must not be mixed
  // up with the selector of CountItem.
  EXPECT_EQ(bag.CountItemByBound(7, 1), 4);
  EXPECT_EQ(bag.CountItemByBound(7, 0), 7);
  EXPECT_EQ(bag.CountItemByBound(7, 2), 0);
  EXPECT_EQ(bag.CountGoodsOfUseKind(9), 10);  // both stacks of goods 7; equipment 70 has no goods record
  EXPECT_EQ(bag.FindGoodsItem(7), world.Manager().FindById(4));  // the worn slot 3 is equipment
  EXPECT_EQ(bag.FindGoodsItem(99), nullptr);
  EXPECT_TRUE(bag.IsEquipped(11));
  EXPECT_FALSE(bag.IsEquipped(12));
  // The item passed only names the set: piece 3 is carried, not worn, and does not count itself.
  // An item without a set and a null item both give 0.
  EXPECT_EQ(bag.CountWornSetPieces(world.Manager().FindById(3)), 2);
  EXPECT_EQ(bag.CountWornSetPieces(world.Manager().FindById(4)), 0);
  EXPECT_EQ(bag.CountWornSetPieces(nullptr), 0);
}

TEST(BagInfoData, MountQueries) {
  ItemWorld world;
  GeBagInfoData bag;
  // The four mount values are used as id, kind, a value that must reach the asked minimum, and a
  // state in which 2 marks the active mount.
  bag.SetItem(world.AddMount(1, 156, {300, 4, 10, 0}));
  bag.SetItem(world.AddMount(2, 160, {301, 5, 3, 2}));
  bag.SetItem(world.AddMount(3, 20, {302, 6, 50, 2}));  // a mount outside the mount range
  EXPECT_TRUE(bag.HasMountById(300, 10));
  // 11 is above the mount's 10, so the minimum is not met.
  EXPECT_FALSE(bag.HasMountById(300, 11));
  EXPECT_FALSE(bag.HasMountById(302, 0));
  EXPECT_TRUE(bag.HasMountByKind(5, 3));
  EXPECT_FALSE(bag.HasMountByKind(6, 0));
  ASSERT_NE(bag.FindActiveMount(), nullptr);
  EXPECT_EQ(bag.FindActiveMount()->GetPro().kind_id, 301);
  // Mount 3 also has state 2 but lies in slot 20, outside 156 to 161. Once slot 160 is empty no
  // active mount is left, which shows that only the mount range is searched.
  bag.ClearSlot(160);
  EXPECT_EQ(bag.FindActiveMount(), nullptr);
}

namespace {

// A warehouse-shaped container: 150 places, the extension area from 112.
class StoreLike : public GeFixedInfoData<150> {};
// The bag reaches the store through a plain function without arguments, so the test's store has to
// be passed by way of a global.
StoreLike* g_store = nullptr;
GeInfoDataBase* StoreOfTest() { return g_store; }

}  // namespace

TEST(BagInfoData, DestinationsForWarehouseItems) {
  ItemWorld world;
  GeBagInfoData bag;
  BagSizes s;
  // Two open places, 20 and 21; slot 20 will hold 5 of at most 10.
  s.goodsOpen = 2;
  const std::vector<uint8_t> body = BagInfoBody(s);
  bag.SetSizes(body.data(), body.size());
  Fill(bag, world, {Goods(1, 20, 7, 5, 10, false)});
  int32_t slot = -1;
  EXPECT_FALSE(bag.FindDestinationForStoreItem(0, slot)) << "no store panel";

  StoreLike store;
  g_store = &store;
  GeBagInfoData::SetStoreDataGetter(&StoreOfTest);
  store.SetItem(world.Add(Goods(2, 4, 7, 5, 10, false)));
  store.SetItem(world.Add(Goods(3, 112 + 1, 9, 1, 1, false)));
  EXPECT_TRUE(bag.FindDestinationForStoreItem(4, slot));
  // The 5 from the store fill the stack in slot 20 exactly, 5 + 5 = 10, so it is preferred to the
  // free slot 21.
  EXPECT_EQ(slot, 20);
  // The index counts from the extension area: 112 + 1 is store slot 113, which holds goods 9. No
  // stack of it is in the bag, so it gets the free slot 21.
  EXPECT_TRUE(bag.FindDestinationForStoreExtraItem(1, slot));
  EXPECT_EQ(slot, 21);
  EXPECT_FALSE(bag.FindDestinationForStoreItem(5, slot)) << "an empty store place";
  EXPECT_FALSE(bag.FindDestinationForStoreExtraItem(-1, slot));
  // 112 + 0x7FFFFFFF does not fit in 32 signed bits, so the index has to be checked before the
  // area's start is added.
  EXPECT_FALSE(bag.FindDestinationForStoreExtraItem(0x7FFFFFFF, slot));
  // The getter is static and outlives this test, while the store is a local; both pointers are
  // cleared before it goes away.
  GeBagInfoData::SetStoreDataGetter(nullptr);
  g_store = nullptr;
}
